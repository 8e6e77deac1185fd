# One object library per folder. A folder sees only the headers of the folders it
# declares and, through them, of the folders they declare (a header compiles wherever
# it is included): each component publishes its headers under build/layers/<name>/, on
# their path from the source root ("platform/db/Query.h"), and the source root
# itself is on no include path. A file that includes a folder no component on its
# path declares fails to compile ("No such file or directory"); the layer check
# (tools/check_layers.py, ctest -R '^Layers\.') holds each file to its own folders and
# the components its own DEPENDS name, and each DEPENDS to what is included.
#
#   palun_component(<name> DIR <folder>... [SOURCES <file>...] [DEPENDS <component>...]
#                   [LIBS <target>...] [PRIVATE_LIBS <target>...] [PCH <header>...])
#
# PCH names the component's precompiled headers (PALUN_PCH_CORE, _WIDGETS, _FORMS below).
#
# gives palun_<name>_objects (OBJECT, the folders' sources) and palun_<name>_headers
# (INTERFACE: the folders' include root, the DEPENDS' headers and the public LIBS).
# A shared object or a test links palun_<name>_objects to hold the code and
# palun_<name>_headers to see it. A new folder joins with one line.

# The include root alone, for folders that build no library of their own (bench/).
function(palun_headers_only name)
  cmake_parse_arguments(PARSE_ARGV 1 C "" "" "DIR;DEPENDS;LIBS")
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${root})
  foreach(dir ${C_DIR})
    # Only the folder's own headers, not its subfolders': frame/ and frame/forms/ are two components.
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    file(MAKE_DIRECTORY ${root}/${dir})
    foreach(h ${headers})
      get_filename_component(leaf ${h} NAME)
      file(CREATE_LINK ${h} ${root}/${dir}/${leaf} SYMBOLIC)
    endforeach()
  endforeach()
  add_library(palun_${name}_headers INTERFACE)
  target_include_directories(palun_${name}_headers INTERFACE ${root})
  foreach(dep ${C_DEPENDS})
    target_link_libraries(palun_${name}_headers INTERFACE palun_${dep}_headers)
  endforeach()
  target_link_libraries(palun_${name}_headers INTERFACE ${C_LIBS})
endfunction()

# Replaces, in the list <out>, the component's own units by batches of PALUN_UNITY_BATCH
# units each (build/unity/<name>_<n>.cpp), but for the units of PALUN_UNITY_ALONE, and the
# parts generated from one SOAP contract by one batch of their own. A batch includes its units by their path relative to itself, so that its
# text, and the compiler cache's key, is the same in every clone. A batch file is rewritten
# only when its list changes.
function(palun_unity_batches out name)
  set(dir ${CMAKE_BINARY_DIR}/unity)
  file(MAKE_DIRECTORY ${dir})
  set(kept)
  set(batches)
  set(batch)
  set(count 0)
  set(group "")
  foreach(f ${ARGN})
    # The own units batch by count; a SOAP contract's generated parts batch with each other
    # only, as the parts of two contracts may share file-local names.
    set(key "")
    string(FIND "${f}" "${CMAKE_BINARY_DIR}/" in_build)
    set(in_generated -1)
    if(PALUN_GENERATED_ROOT)
      string(FIND "${f}" "${PALUN_GENERATED_ROOT}/" in_generated)
    endif()
    if(in_build EQUAL 0 OR in_generated EQUAL 0)
      if(f MATCHES "^(.*/generated/proxies/.*)_(register|port|types[0-9]+)\\.cpp$")
        set(key ${CMAKE_MATCH_1})
      endif()
    elseif(f MATCHES "\\.cpp$")
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
      if(NOT rel IN_LIST PALUN_UNITY_ALONE)
        set(key own)
      endif()
    endif()
    if(NOT key)
      list(APPEND kept ${f})
      continue()
    endif()
    if(batch AND NOT key STREQUAL group)
      list(APPEND batches "${batch}")
      set(batch)
      set(count 0)
    endif()
    set(group ${key})
    file(RELATIVE_PATH inc ${dir} ${f})
    string(APPEND batch "#include \"${inc}\"\n")
    math(EXPR count "${count} + 1")
    if(key STREQUAL own AND count EQUAL PALUN_UNITY_BATCH)
      list(APPEND batches "${batch}")
      set(batch)
      set(count 0)
    endif()
  endforeach()
  if(batch)
    list(APPEND batches "${batch}")
  endif()
  set(n 0)
  foreach(text IN LISTS batches)
    set(unit ${dir}/${name}_${n}.cpp)
    set(old "")
    if(EXISTS ${unit})
      file(READ ${unit} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${unit} "${text}")
    endif()
    list(APPEND kept ${unit})
    math(EXPR n "${n} + 1")
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Adds the component to the declared graph that palun_write_component_graph writes: its
# folders (the DIRs and the folders of its listed headers, generated ones by their path under
# generated/), its DEPENDS and its listed sources.
function(palun_declare_component name)
  cmake_parse_arguments(PARSE_ARGV 1 C "" "" "DIR;SOURCES;DEPENDS")
  set(folders ${C_DIR})
  foreach(f ${C_SOURCES})
    if(NOT f MATCHES "\\.h$")
      continue()
    endif()
    set(in_generated -1)
    if(PALUN_GENERATED_ROOT)
      string(FIND "${f}" "${PALUN_GENERATED_ROOT}/" in_generated)
    endif()
    if(in_generated EQUAL 0)
      file(RELATIVE_PATH rel ${PALUN_GENERATED_ROOT} ${f})
    else()
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    endif()
    get_filename_component(folder ${rel} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  string(REPLACE ";" " " folders "${folders}")
  string(REPLACE ";" " " depends "${C_DEPENDS}")
  string(REPLACE ";" " " sources "${C_SOURCES}")
  set_property(GLOBAL APPEND_STRING PROPERTY PALUN_COMPONENT_GRAPH "${name}\t${folders}\t${depends}\t${sources}\n")
endfunction()

# Writes the declared graph of every component to <file>, one line per component:
# name, folders, DEPENDS, sources, separated by tabs (lists by blanks). Read by tools/check_layers.py.
function(palun_write_component_graph file)
  get_property(graph GLOBAL PROPERTY PALUN_COMPONENT_GRAPH)
  file(WRITE ${file} "${graph}")
endfunction()

function(palun_component name)
  cmake_parse_arguments(PARSE_ARGV 1 C "NO_UNITY" "" "DIR;SOURCES;DEPENDS;LIBS;PRIVATE_LIBS;PCH")
  palun_headers_only(${name} DIR ${C_DIR} DEPENDS ${C_DEPENDS} LIBS ${C_LIBS})
  palun_declare_component(${name} DIR ${C_DIR} SOURCES ${C_SOURCES} DEPENDS ${C_DEPENDS})
  set(src ${C_SOURCES})
  foreach(dir ${C_DIR})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND src ${found})
  endforeach()
  # A path that climbs out of the folder would walk round the include roots.
  foreach(f ${src})
    if(EXISTS ${f})
      file(STRINGS ${f} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
      if(climbing)
        message(FATAL_ERROR "${f}: include headers by their path from the source root, not with \"../\"")
      endif()
    endif()
  endforeach()

  # A folder that holds no code yet has its headers target only.
  if(NOT src)
    return()
  endif()
  if(PALUN_UNITY AND NOT C_NO_UNITY)
    palun_unity_batches(src ${name} ${src})
  endif()
  add_library(palun_${name}_objects OBJECT ${src})
  target_link_libraries(palun_${name}_objects PUBLIC palun_${name}_headers PRIVATE ${C_PRIVATE_LIBS})
  target_compile_options(palun_${name}_objects PRIVATE ${PALUN_WARNINGS})
  if(C_PCH AND PALUN_PCH)
    # One precompiled header per set: the first component naming a set builds it and the
    # others take it (the build refuses a header that does not fit their flags).
    string(SHA1 set_key "${C_PCH}")
    get_property(donor GLOBAL PROPERTY PALUN_PCH_DONOR_${set_key})
    if(donor)
      target_precompile_headers(palun_${name}_objects REUSE_FROM ${donor})
    else()
      target_precompile_headers(palun_${name}_objects PRIVATE ${C_PCH})
      set_property(GLOBAL PROPERTY PALUN_PCH_DONOR_${set_key} palun_${name}_objects)
    endif()
  endif()
endfunction()

# Precompiled headers: what most units of a component include, compiled once per
# set of components (PCH). PALUN_PCH=OFF builds without them, which shows a unit that
# forgot an include the set gives it.
option(PALUN_PCH "Precompiled headers per component" ON)

# Unity builds: a component's units compiled a few at a time as one, so that the headers
# they share are read and their inline code generated once per batch. A component whose
# batches do not pay says NO_UNITY; PALUN_UNITY=OFF builds every unit alone.
option(PALUN_UNITY "Unity builds of the components" ON)
set(PALUN_UNITY_BATCH 12 CACHE STRING "Units per unity batch")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)
set(PALUN_PCH_CORE <functional> <memory> <vector> <map> <algorithm> <optional> <stdexcept> <utility> <cmath>
    <QString> <QStringList> <QVariant> <QByteArray> <QDate> <QDateTime> <QObject> <QRegularExpression>)
set(PALUN_PCH_WIDGETS ${PALUN_PCH_CORE}
    <QWidget> <QDialog> <QFrame> <QLabel> <QLineEdit> <QPushButton> <QCheckBox> <QComboBox> <QRadioButton>
    <QGroupBox> <QTabWidget> <QTableView> <QHeaderView> <QBoxLayout> <QGridLayout> <QMenu> <QAction>
    <QApplication> <QKeyEvent> <QPointer> <QTimer> <QPainter> <QFont> <QColor> <QImage> <QTextEdit>
    <QPlainTextEdit> <QAbstractTableModel>)
# The system's forms also share the platform headers every screen includes.
set(PALUN_PCH_FORMS ${PALUN_PCH_WIDGETS}
    [["platform/core/Exceptions.h"]] [["platform/db/Query.h"]] [["platform/ui/Form.h"]]
    [["platform/ui/StdControls.h"]] [["platform/ui/DbControls.h"]] [["platform/ui/Grid.h"]] [["platform/ui/Menus.h"]])
