# Bindings generated at build time from the table files of bindings/<layout>/.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Appends to <out> the header and source generated from one table (a path
# relative to the source root); they land under build/generated/ on the same path.
function(palun_binding out table)
  get_filename_component(folder ${table} DIRECTORY)
  get_filename_component(unit ${table} NAME_WE)
  set(dir ${CMAKE_BINARY_DIR}/generated/${folder})
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(
    OUTPUT ${dir}/${unit}.h ${dir}/${unit}.cpp
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/bindgen.py ${CMAKE_SOURCE_DIR}/${table} ${dir} --include-prefix ${folder}
    DEPENDS ${CMAKE_SOURCE_DIR}/${table} ${CMAKE_SOURCE_DIR}/tools/bindgen.py
    COMMENT "Generating the binding ${unit} from ${table}"
    VERBATIM)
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
  target_include_directories(palun_${name}_headers INTERFACE ${CMAKE_BINARY_DIR}/generated)
endfunction()
