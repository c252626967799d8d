# GoogleTest for the Windows build. Debian installs GoogleTest built for Linux only, with its
# sources in /usr/src/googletest; the cross build compiles those sources for Windows itself, under
# the same target names the suites link on Linux.
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING) OR TARGET GTest::gtest_main)
  return()
endif()
set(NYXOL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${NYXOL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()
