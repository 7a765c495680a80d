// The object the test programs' precompiled headers are made for (tests/CMakeLists.txt).
