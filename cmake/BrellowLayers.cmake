# The layers of the source tree, enforced by the build. Each library target sees only the
# include paths of its own layer and the layers beneath it: a file that includes a header of a
# layer above does not compile.
#
# Includes are written from src/ ("dock/dock_icon_cache_manager.h"). For each layer the build
# makes an include root under build/layers/<layer>/ holding links to the folders that layer may
# see, and nothing else. The logic never sees the implementations beneath the seams: platform/
# is a folder of links to the seams' files, and platform/posix (the portable implementations),
# platform/sim/model, platform/sim/seams, platform/sim/control and platform/sim/script (the
# simulated session's parts) or platform/curl (the HTTP client) appear only where they are
# allowed.
#
# brellow_layer(<target> <layer> [SEES <layer>...]) gives <target> the root of <layer>, which
# sees itself and the layers listed. The table is also written to build/layers.txt, which the
# include test (tests/layering_test.cpp) checks every file of src/ and apps/ against, so a
# header that no file of its own layer includes is held to it too. Tests and benchmarks see
# everything.

set_property(GLOBAL PROPERTY BRELLOW_LAYER_TABLE "")

function(_brellow_link_layer root layer)
  set(source ${PROJECT_SOURCE_DIR}/src/${layer})
  if(NOT EXISTS ${source})
    set(source ${PROJECT_SOURCE_DIR}/${layer})  # ui/, beside src/
  endif()
  if(layer STREQUAL "platform")
    # The seams without the simulated session beneath them.
    file(MAKE_DIRECTORY ${root}/platform)
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES false ${source}/*)
    foreach(entry ${entries})
      get_filename_component(name ${entry} NAME)
      file(CREATE_LINK ${entry} ${root}/platform/${name} SYMBOLIC)
    endforeach()
  elseif(layer MATCHES "^platform/")
    # An implementation beneath the seams (a part of the simulated session, the portable
    # implementations, the real HTTP client).
    get_filename_component(parent ${root}/${layer} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${layer} SYMBOLIC)
  else()
    file(CREATE_LINK ${source} ${root}/${layer} SYMBOLIC)
  endif()
endfunction()

function(brellow_layer target layer)
  cmake_parse_arguments(L "" "" "SEES" ${ARGN})
  string(REPLACE "/" "_" rootName ${layer})
  set(root ${CMAKE_BINARY_DIR}/layers/${rootName})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(visible ${layer} ${L_SEES})
    _brellow_link_layer(${root} ${visible})
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  string(REPLACE ";" " " sees "${L_SEES}")
  set_property(GLOBAL APPEND_STRING PROPERTY BRELLOW_LAYER_TABLE "${layer}: ${sees}\n")
  get_property(table GLOBAL PROPERTY BRELLOW_LAYER_TABLE)
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${table}")
endfunction()
