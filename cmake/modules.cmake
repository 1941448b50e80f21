# brakenfall_module(NAME SOURCES... [DEPS targets...])
# Declares an object library for one engine or game module. All modules are
# collected in the global property BRAKENFALL_MODULES, which the game binary
# and the tests link as a whole.
function(brakenfall_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY BRAKENFALL_MODULES ${name})
endfunction()

# Links every declared module into TARGET.
function(brakenfall_link_all target)
  get_property(mods GLOBAL PROPERTY BRAKENFALL_MODULES)
  target_link_libraries(${target} PRIVATE ${mods})
endfunction()
