# Build settings shared by every target of our own. Third-party code (GoogleTest) does not get
# -Werror; everything we write does.

set(KORVID_DEFINITIONS
  UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN __USE_MINGW_ANSI_STDIO=1
  _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800)

function(korvid_compile_settings target)
  target_compile_definitions(${target} PRIVATE ${KORVID_DEFINITIONS})
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX /utf-8)
    # The static runtime keeps the import tables to system DLLs.
    set_target_properties(${target} PROPERTIES MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  else()
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Werror -Wshadow -Wno-missing-field-initializers>
      $<$<COMPILE_LANGUAGE:CXX>:-ffunction-sections -fdata-sections>
      # The program is single-threaded: guarded statics would pull in the threads runtime, whose
      # GetTickCount64 keeps the program from starting on Windows XP x64.
      $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>
      # Size is a feature of the tool, and its time goes to the registry and the file system, not
      # to its own code.
      $<$<COMPILE_LANGUAGE:CXX>:-Os>)
    # Only Windows system DLLs may appear in the import tables.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--gc-sections)
  endif()
endfunction()

# The program's own code (the libraries under src and Uninstall.exe) reports failures by results and
# never throws. Without exception and unwind tables the linker can drop every function nobody
# calls: the default PE linker script keeps each .pdata entry and, through it, its function. Tests
# and benchmarks link the same libraries and keep exceptions for their own code.
function(korvid_product_settings target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-asynchronous-unwind-tables -fno-unwind-tables>)
  endif()
  set_target_properties(${target} PROPERTIES CXX_STANDARD 20)
endfunction()

# korvid_speed_units(<file>...): files of the calling folder compiled for speed (-O2) instead of
# size: the settings file's load, save and lookups and the language file's load, whose time is
# spent in their own code (at -Os they ran a third to a half slower).
function(korvid_speed_units)
  if(NOT MSVC)
    foreach(file ${ARGN})
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${file} PROPERTIES COMPILE_OPTIONS -O2)
    endforeach()
  endif()
endfunction()

# Links a program with a wide entry point (wWinMain or wmain).
function(korvid_wide_entry target)
  if(MINGW)
    target_link_options(${target} PRIVATE -municode)
  endif()
endfunction()

# The Windows libraries the program may import from; all of them are system DLLs.
set(KORVID_SYSTEM_LIBS kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 uuid comctl32 wbemuuid)

# korvid_library(<name> DEPENDS ...): one static library of every .cpp file in the calling folder.
function(korvid_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  korvid_compile_settings(${name})
  korvid_product_settings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} korvid_resource_ids ${KORVID_SYSTEM_LIBS})
endfunction()
