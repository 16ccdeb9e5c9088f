# The page's tables (tenpaku_page_tables): the glyph and CP932 tables cut to the characters that
# the program's sources write, for the browser build, which loads them over the network. They
# define the same symbols as the machine's full tables; a program that links these objects
# takes them in place of the full ones, which the linker then leaves in the machine's archive.
set(text_folders machine hands screens training progress control)
set(text_sources "")
foreach(folder ${text_folders})
  file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(APPEND text_sources ${found})
endforeach()
set(page_glyphs ${CMAKE_CURRENT_BINARY_DIR}/page_glyph_table.cpp)
set(page_cp932 ${CMAKE_CURRENT_BINARY_DIR}/page_cp932_table.cpp)
add_custom_command(OUTPUT ${page_glyphs}
  COMMAND $<TARGET_FILE:tenpaku_glyphgen> ${TENPAKU_UNIFONT_HEX} ${page_glyphs} ${text_sources}
  DEPENDS tenpaku_glyphgen ${TENPAKU_UNIFONT_HEX} ${text_sources}
  COMMENT "Making the page's glyph table (the characters of the program's texts)"
  VERBATIM)
add_custom_command(OUTPUT ${page_cp932}
  COMMAND $<TARGET_FILE:tenpaku_cp932gen> ${page_cp932} ${text_sources}
  DEPENDS tenpaku_cp932gen ${text_sources}
  COMMENT "Making the page's CP932 table (the characters of the program's texts)"
  VERBATIM)
add_library(tenpaku_page_tables OBJECT ${page_glyphs} ${page_cp932})
target_include_directories(tenpaku_page_tables PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tenpaku_page_tables PRIVATE tenpaku_warnings)
