// Where the tests find the tool, the checkout and the renamed ODBC driver.
// The paths are compiled into test_paths.cc alone, so that every other test
// object is the same whatever directory the build stands in. Included into
// every test source by the build.
#ifndef SCHEMON_TESTS_SUPPORT_TEST_PATHS_H_
#define SCHEMON_TESTS_SUPPORT_TEST_PATHS_H_

// The built schemon binary.
const char* TestBinaryDefault();
// The root of the checkout.
const char* TestSourceDir();
// The renamed ODBC driver module.
const char* TestRenamedDbmsDriver();

#define SCHEMON_BINARY_DEFAULT TestBinaryDefault()
#define SCHEMON_SOURCE_DIR TestSourceDir()
#define SCHEMON_RENAMED_DBMS_DRIVER TestRenamedDbmsDriver()

#endif  // SCHEMON_TESTS_SUPPORT_TEST_PATHS_H_
