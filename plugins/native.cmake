# Native (Linux) unit tests of the plug-ins' portable cores: the pattern matcher and the copy routine.
set(PLUGINS_DIR ${ACTGAME_ROOT}/plugins)

add_executable(plugin_wildcmp_core_test
  ${PLUGINS_DIR}/tests/wildcmp_core_test.cpp
  ${PLUGINS_DIR}/tests/wildcmp_cases.cpp
  ${PLUGINS_DIR}/wildcmp/wildcmp_core.cpp)
target_include_directories(plugin_wildcmp_core_test PRIVATE ${PLUGINS_DIR}/wildcmp ${PLUGINS_DIR}/tests)
target_link_libraries(plugin_wildcmp_core_test PRIVATE GTest::gtest_main)
gtest_discover_tests(plugin_wildcmp_core_test)

add_executable(plugin_diskops_copy_test
  ${PLUGINS_DIR}/tests/diskops_copy_test.cpp
  ${PLUGINS_DIR}/diskops/diskops_copy.cpp)
target_include_directories(plugin_diskops_copy_test PRIVATE ${PLUGINS_DIR}/diskops)
target_link_libraries(plugin_diskops_copy_test PRIVATE GTest::gtest_main)
# The tests' own fclose stands between the copy routine and the C library: it can hide a failed
# last flush, as the Windows C runtime does.
target_link_options(plugin_diskops_copy_test PRIVATE -Wl,--wrap=fclose)
gtest_discover_tests(plugin_diskops_copy_test)
