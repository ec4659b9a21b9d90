# hr_folder_library(NAME DIRS dir... [PUBLIC target...] [PRIVATE target...])
# A static library of every .cpp below the given folders (an interface library while they hold
# none yet). Include paths are the repository root, so code includes "engine/core/GameObject.h".
# PUBLIC names what the folder's headers include, PRIVATE what only its sources do; both follow
# the layers in docs/architecture.md, which hr_layer_link_check and scripts/check-layers hold.
function(hr_folder_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  # A folder named web/ holds browser back ends; HR_DESKTOP_ONLY matches the sources they replace.
  if(EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "${HR_DESKTOP_ONLY}")
  else()
    list(FILTER sources EXCLUDE REGEX "/web/")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${HORNRUSH_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
  endif()
endfunction()

# hr_layer_link_check(LIBRARY...): for each library an executable that links every one of its
# objects (whole archive) against only the libraries it declares. A call into a folder it may
# not use is then an undefined symbol at build time, even where the final game would link.
function(hr_layer_link_check)
  foreach(lib ${ARGN})
    get_target_property(kind ${lib} TYPE)
    if(NOT kind STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    add_executable(${lib}_links ${CMAKE_SOURCE_DIR}/cmake/LinkCheck.cpp)
    target_link_libraries(${lib}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    set_target_properties(${lib}_links PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-check)
  endforeach()
endfunction()

# hr_test_suite(NAME DIR DEPS target... [ENV VAR=VALUE...]): one GoogleTest executable of every
# *Test.cpp in tests/DIR; ENV is the environment its tests run with.
function(hr_test_suite name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT found)
    return()
  endif()
  add_executable(${name} ${found})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_ENV)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${ARG_ENV}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
