# Bindings generated at build time from the table files of bindings/<layout>/.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# A second build of the tree (the sanitizer build) compiles the sources another build
# generated, named by PALUN_GENERATED_FROM, instead of generating them again.
set(PALUN_GENERATED_FROM "" CACHE PATH "The generated/ folder of a build whose generated sources this build compiles")
if(PALUN_GENERATED_FROM)
  set(PALUN_GENERATED_ROOT ${PALUN_GENERATED_FROM})
else()
  set(PALUN_GENERATED_ROOT ${CMAKE_BINARY_DIR}/generated)
endif()

# The rule that writes <files> (the arguments after them are add_custom_command's),
# or, with PALUN_GENERATED_FROM, a check that the other build wrote them.
function(palun_generated files)
  cmake_parse_arguments(PARSE_ARGV 1 G "" "" "RULE")
  if(PALUN_GENERATED_FROM)
    foreach(f ${files})
      if(NOT EXISTS ${f})
        message(FATAL_ERROR "${f} is not there: build the tree that generates it first")
      endif()
    endforeach()
  else()
    add_custom_command(OUTPUT ${files} ${G_RULE} VERBATIM)
  endif()
endfunction()

# Appends to <out> the header and source generated from one table (a path
# relative to the source root); they land under build/generated/ on the same path.
function(palun_binding out table)
  get_filename_component(folder ${table} DIRECTORY)
  get_filename_component(unit ${table} NAME_WE)
  set(dir ${PALUN_GENERATED_ROOT}/${folder})
  file(MAKE_DIRECTORY ${dir})
  palun_generated("${dir}/${unit}.h;${dir}/${unit}.cpp" RULE
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/bindgen.py ${CMAKE_SOURCE_DIR}/${table} ${dir} --include-prefix ${folder}
    DEPENDS ${CMAKE_SOURCE_DIR}/${table} ${CMAKE_SOURCE_DIR}/tools/bindgen.py
    COMMENT "Generating the binding ${unit} from ${table}")
  set(${out} ${${out}} ${dir}/${unit}.h ${dir}/${unit}.cpp PARENT_SCOPE)
endfunction()

# Every table of bindings/*/ becomes one unit of the bindings component.
function(palun_bindings_component name)
  file(GLOB tables CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/bindings/*/*.table)
  set(src)
  foreach(table ${tables})
    palun_binding(src ${table})
  endforeach()
  palun_component(${name} SOURCES ${src} ${ARGN})
  target_include_directories(palun_${name}_headers INTERFACE ${PALUN_GENERATED_ROOT})
endfunction()
