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

# Uninstall.exe is built from its own copy of every library (korvid_library makes <name>_program
# beside <name>), compiled to the compiler's intermediate form and optimised across all of them
# when the program is linked. The tests and benchmarks link the plain libraries: their links stay
# as they were, and the compiler's link-time optimisation failed on some of them.
#
# The program's copy asks for no type at run time either: without type information no class drags
# its name and type record into the program. It is compiled at the smallest size level (-Oz); the
# speed units keep -O2, which their files' own options give after it.
function(korvid_program_code_settings target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti -flto -Oz>)
  endif()
endfunction()

# korvid_link_time_optimised(<program>): optimises the program across its objects when it is linked.
# The whole program goes into one partition: the compiler's default partitioning failed internally
# on it. Each function keeps the optimisation level its own file was compiled with (the speed units
# stay -O2); the rest is optimised for size as it was compiled.
function(korvid_link_time_optimised target)
  korvid_program_code_settings(${target})
  if(NOT MSVC)
    target_link_options(${target} PRIVATE -flto -flto-partition=one -Oz)
  endif()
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

# The system libraries that Uninstall.exe loads at the first call of one of their functions
# instead of at start: a run that only answers the installer's probe, or that only waits, needs
# none of them, and loading them (with what they load in turn) was most of its start-up time.
# user32 stays a start-up import: the start-up sequence itself calls it.
set(KORVID_DELAYED_LIBS advapi32 shell32 ole32 oleaut32)

# For each delayed library, a delay-import library naming every function of the toolchain's
# import library, made once at configure time. The program links them instead of the plain import
# libraries through the program's copies of the libraries (KORVID_PROGRAM_SYSTEM_LIBS); the
# program's notification hook (program_runtime.cpp) then loads each one from the system folder.
set(KORVID_PROGRAM_SYSTEM_LIBS ${KORVID_SYSTEM_LIBS})
if(MINGW)
  get_filename_component(korvid_tool_prefix "${CMAKE_CXX_COMPILER}" NAME)
  string(REGEX REPLACE "g\\+\\+.*$" "" korvid_tool_prefix "${korvid_tool_prefix}")
  find_program(KORVID_DLLTOOL NAMES ${korvid_tool_prefix}dlltool dlltool REQUIRED)
  find_program(KORVID_NM NAMES ${korvid_tool_prefix}nm nm REQUIRED)
  set(korvid_delay_dir ${CMAKE_BINARY_DIR}/delay-import)
  file(MAKE_DIRECTORY ${korvid_delay_dir})
  foreach(lib ${KORVID_DELAYED_LIBS})
    find_library(korvid_import_${lib} NAMES lib${lib}.a ${lib} REQUIRED)
    set(delay_lib ${korvid_delay_dir}/lib${lib}_delay.a)
    if(NOT EXISTS ${delay_lib} OR ${korvid_import_${lib}} IS_NEWER_THAN ${delay_lib})
      execute_process(COMMAND ${KORVID_NM} ${korvid_import_${lib}} OUTPUT_VARIABLE symbols ERROR_QUIET)
      string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" imports "${symbols}")
      list(TRANSFORM imports REPLACE "^ I __imp_" "")
      list(REMOVE_DUPLICATES imports)
      list(JOIN imports "\n" exports)
      file(WRITE ${korvid_delay_dir}/${lib}.def "LIBRARY ${lib}.dll\nEXPORTS\n${exports}\n")
      execute_process(COMMAND ${KORVID_DLLTOOL} --input-def ${korvid_delay_dir}/${lib}.def
                              --dllname ${lib}.dll --output-delaylib ${delay_lib}
                      RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not make the delay-import library of ${lib}")
      endif()
    endif()
    list(TRANSFORM KORVID_PROGRAM_SYSTEM_LIBS REPLACE "^${lib}$" "${delay_lib}")
  endforeach()
endif()

# korvid_library(<name> DEPENDS ...): one static library of every .cpp file in the calling folder.
function(korvid_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  korvid_compile_settings(${name})
  korvid_product_settings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} korvid_resource_ids ${KORVID_SYSTEM_LIBS})
  korvid_program_library(${name} ${sources} DEPENDS ${ARG_DEPENDS})
endfunction()

# korvid_program_library(<name> <source>... DEPENDS ...): the program's copy <name>_program of a
# library, linked to the program's copies of the libraries it depends on.
function(korvid_program_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_library(${name}_program STATIC ${ARG_UNPARSED_ARGUMENTS})
  korvid_compile_settings(${name}_program)
  korvid_product_settings(${name}_program)
  korvid_program_code_settings(${name}_program)
  target_include_directories(${name}_program PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM ARG_DEPENDS APPEND _program)
  target_link_libraries(${name}_program PUBLIC ${ARG_DEPENDS} korvid_resource_ids ${KORVID_PROGRAM_SYSTEM_LIBS})
endfunction()
