# Language level and warnings, shared by the program and by the generators' own project that a
# cross build makes with the build machine's compiler.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

option(TENPAKU_WERROR "Treat warnings as errors" OFF)

add_library(tenpaku_warnings INTERFACE)
target_compile_options(tenpaku_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion $<$<BOOL:${TENPAKU_WERROR}>:-Werror>
  # GCC 12 reports impossible overlaps inside std::string at -O3 (GCC bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
