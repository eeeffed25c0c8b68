# Adds every listed folder that has a CMakeLists.txt of its own.
function(tw_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# tw_add_gtest(name SOURCES a.cpp b.cpp LIBS x y [GUI] [EACH] [TIMEOUT s])
# One CTest test per executable, or with EACH one per test in it (named
# name.Suite.Test), so that a test that cannot run here shows by its name.
# GUI tests run on the offscreen platform. A program whose tests were
# skipped and none failed ends with tw_skipped_status, which CTest shows
# as skipped.
set(tw_skipped_status 77)
function(tw_add_gtest name)
  cmake_parse_arguments(T "GUI;EACH" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tw_gtest_main GTest::gtest GTest::gmock)
  set(env "")
  if(T_GUI)
    # The shared set-up (tests/support/qtapp.cpp) installs the program's fonts.
    target_link_libraries(${name} PRIVATE tw_fonts)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    # A window nobody answered fails the test that showed it.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/unanswered.cpp)
    target_link_libraries(${name} PRIVATE tw_ui)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set(props TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE ${tw_skipped_status})
  if(env)
    list(APPEND props ENVIRONMENT "${env}")
  endif()
  if(T_EACH)
    include(GoogleTest)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${props})
  endif()
endfunction()
