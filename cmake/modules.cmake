# brakenfall_module(NAME SOURCES... [DEPS modules...] [LIBS libraries...])
# Declares an object library for one engine or game module, one folder each.
#   DEPS: the project modules whose headers this module's files include. They are
#         PUBLIC: a module's headers may show the types of the modules below it.
#   LIBS: outside libraries (SDL2, Bullet, ...). They are PRIVATE: their headers
#         reach only this module's own files, never the modules above it.
# All modules are collected in the global property BRAKENFALL_MODULES, which the
# game binary and the tests link as a whole; each module's folder, DEPS and LIBS
# are written to module_deps.txt for the layer test (tests/layers).
function(brakenfall_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_library(${name} OBJECT ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_LIBS})
  set_property(GLOBAL APPEND PROPERTY BRAKENFALL_MODULES ${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  list(JOIN M_DEPS " " deps)
  list(JOIN M_LIBS " " libs)
  set_property(GLOBAL APPEND_STRING PROPERTY BRAKENFALL_MODULE_DEPS
    "${name} ${folder} ${deps} -- ${libs}\n")
endfunction()

# Links every declared module into TARGET.
function(brakenfall_link_all target)
  get_property(mods GLOBAL PROPERTY BRAKENFALL_MODULES)
  target_link_libraries(${target} PRIVATE ${mods})
endfunction()

# Writes one line per module: "name folder dep ... -- lib ...".
function(brakenfall_write_module_deps file)
  get_property(lines GLOBAL PROPERTY BRAKENFALL_MODULE_DEPS)
  file(WRITE ${file} "${lines}")
endfunction()
