# SOAP proxies generated at build time from the contract tables (*.soap, *.table) of a folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PALUN_SOAP_PARTS 4)

# Appends to <out> the header and sources generated from one table (a path relative
# to the source root); they land under build/generated/ on the same path.
function(palun_proxy out table)
  get_filename_component(folder ${table} DIRECTORY)
  get_filename_component(unit ${table} NAME_WE)
  set(dir ${PALUN_GENERATED_ROOT}/${folder})
  file(MAKE_DIRECTORY ${dir})
  set(files ${dir}/${unit}.h ${dir}/${unit}_register.cpp ${dir}/${unit}_port.cpp)
  foreach(k RANGE 1 ${PALUN_SOAP_PARTS})
    list(APPEND files ${dir}/${unit}_types${k}.cpp)
  endforeach()
  palun_generated("${files}" RULE
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/soapgen.py ${CMAKE_SOURCE_DIR}/${table} ${dir}
            --include-prefix ${folder} --parts ${PALUN_SOAP_PARTS}
    DEPENDS ${CMAKE_SOURCE_DIR}/${table} ${CMAKE_SOURCE_DIR}/tools/soapgen.py ${CMAKE_SOURCE_DIR}/tools/bindgen.py
    COMMENT "Generating the proxy ${unit} from ${table}")
  set(${out} ${${out}} ${files} PARENT_SCOPE)
endfunction()

# Every table of <folder> becomes one unit of the component, beside the folder's own sources.
function(palun_proxies_component name folder)
  file(GLOB tables CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.soap
       ${CMAKE_SOURCE_DIR}/${folder}/*.table)
  set(src)
  foreach(table ${tables})
    palun_proxy(src ${table})
  endforeach()
  palun_component(${name} DIR ${folder} SOURCES ${src} ${ARGN})
  target_include_directories(palun_${name}_headers INTERFACE ${PALUN_GENERATED_ROOT})
  # A unit of another component that includes a generated header waits for it.
  set(headers ${src})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  if(headers)
    add_custom_target(palun_${name}_generated DEPENDS ${headers})
    add_dependencies(palun_${name}_headers palun_${name}_generated)
  endif()
endfunction()
