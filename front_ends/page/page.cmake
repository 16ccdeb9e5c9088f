# Puts the page together in OUT from the files in SOURCE and the program PROGRAM (tenpaku.js, with
# tenpaku.wasm beside it): index.html with TITLE and VERSION filled in and its style sheet
# (page.css) put into it, so that the page shows without a second file; its scripts (history.js,
# page.js and the program's tenpaku.js) beside it as files, which the browser compiles as they
# arrive and, once the worker keeps them, keeps compiled; manifest.json with the same filled in;
# tenpaku.wasm gzipped; and sw.js with the list of the page's files and a cache name made from
# their contents, so that a new build replaces what a browser keeps. Files that did not change are
# left alone; any other file in OUT is removed, so that OUT holds the page alone.
#   cmake -DSOURCE=DIR -DOUT=DIR -DPROGRAM=FILE -DTITLE=TEXT -DVERSION=X.Y -P page.cmake
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
configure_file(${SOURCE}/manifest.json ${OUT}/manifest.json @ONLY)

# The page: the title and version filled in first, then the style sheet put in its tag's place,
# as it is.
file(READ ${SOURCE}/index.html page)
string(CONFIGURE "${page}" page @ONLY)
set(tag "<link rel=\"stylesheet\" href=\"page.css\">")
file(READ ${SOURCE}/page.css style)
string(TOLOWER "${style}" lower)
string(FIND "${lower}" "</style" closing)
string(FIND "${style}" "<!--" comment)
if(NOT closing EQUAL -1 OR NOT comment EQUAL -1)
  message(FATAL_ERROR "page.css holds \"</style\" or \"<!--\" and cannot be put into the page")
endif()
string(FIND "${page}" "${tag}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "index.html has no ${tag} for page.css")
endif()
string(REPLACE "${tag}" "<style>\n${style}</style>" page "${page}")
file(WRITE ${OUT}/index.html.new "${page}")
configure_file(${OUT}/index.html.new ${OUT}/index.html COPYONLY)
file(REMOVE ${OUT}/index.html.new)

# The scripts, as they are.
set(scripts ${SOURCE}/history.js ${SOURCE}/page.js ${program_dir}/tenpaku.js)
foreach(script ${scripts})
  configure_file(${script} ${OUT} COPYONLY)
endforeach()

# The program's code as the page loads it, gzipped (made again only when the code changed, as the
# archive holds the time it was made).
set(code ${program_dir}/tenpaku.wasm)
if(NOT EXISTS ${OUT}/tenpaku.wasm.gz OR ${code} IS_NEWER_THAN ${OUT}/tenpaku.wasm.gz)
  file(ARCHIVE_CREATE OUTPUT ${OUT}/tenpaku.wasm.gz PATHS ${code} FORMAT raw
    COMPRESSION GZip COMPRESSION_LEVEL 9)
endif()

# Everything the page loads, the icons included; the worker keeps the page under both of its
# names (./ and index.html) from one fetch.
set(files index.html history.js page.js tenpaku.js manifest.json tenpaku.wasm.gz icon-192.png
          icon-512.png)
set(contents "")
set(FILES "'./'")
foreach(file ${files})
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  if(NOT file STREQUAL "index.html")
    string(APPEND FILES ", '${file}'")
  endif()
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
