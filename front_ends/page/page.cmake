# Puts the page together in OUT from the files in SOURCE and the program PROGRAM (tenpaku.js, with
# tenpaku.wasm beside it): index.html and manifest.json with TITLE and VERSION filled in, page.js,
# page.css and tenpaku.js as they are, tenpaku.wasm gzipped, and sw.js with the list of the page's
# files and a cache name made from their contents, so that a new build replaces what a browser
# keeps. Files that did not change are left alone; any other file in OUT is removed, so that OUT
# holds the page alone.
#   cmake -DSOURCE=DIR -DOUT=DIR -DPROGRAM=FILE -DTITLE=TEXT -DVERSION=X.Y -P page.cmake
foreach(file index.html manifest.json)
  configure_file(${SOURCE}/${file} ${OUT}/${file} @ONLY)
endforeach()
foreach(file page.js history.js page.css)
  configure_file(${SOURCE}/${file} ${OUT}/${file} COPYONLY)
endforeach()
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
configure_file(${program_dir}/tenpaku.js ${OUT}/tenpaku.js COPYONLY)
# The program's code as the page loads it, gzipped (made again only when the code changed, as the
# archive holds the time it was made).
set(code ${program_dir}/tenpaku.wasm)
if(NOT EXISTS ${OUT}/tenpaku.wasm.gz OR ${code} IS_NEWER_THAN ${OUT}/tenpaku.wasm.gz)
  file(ARCHIVE_CREATE OUTPUT ${OUT}/tenpaku.wasm.gz PATHS ${code} FORMAT raw
    COMPRESSION GZip COMPRESSION_LEVEL 9)
endif()

# Everything the page loads, the program and the icons included.
set(files index.html page.js history.js page.css manifest.json tenpaku.js tenpaku.wasm.gz
  icon-192.png icon-512.png)
set(contents "")
set(FILES "'./'")
foreach(file ${files})
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND FILES ", '${file}'")
endforeach()
string(SHA256 hash "${contents}")
string(SUBSTRING ${hash} 0 16 hash)
set(CACHE_NAME "tenpaku-${hash}")
configure_file(${SOURCE}/sw.js ${OUT}/sw.js @ONLY)

# What an older build left that the page no longer loads.
file(GLOB present RELATIVE ${OUT} ${OUT}/*)
list(REMOVE_ITEM present ${files} sw.js)
foreach(file ${present})
  file(REMOVE_RECURSE ${OUT}/${file})
endforeach()
