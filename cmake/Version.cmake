# tidewell_version: the generated header TidewellVersion.h (TIDEWELL_VERSION), rewritten
# on every build from the project version and the git description.
set(TIDEWELL_VERSION_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_target(tidewell_version_files
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DPROJECT_VERSION=${PROJECT_VERSION} -DOUTPUT_DIR=${TIDEWELL_VERSION_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/WriteVersion.cmake
  BYPRODUCTS ${TIDEWELL_VERSION_DIR}/TidewellVersion.h ${TIDEWELL_VERSION_DIR}/version.txt
  COMMENT "Taking the version from git"
  VERBATIM)
add_library(tidewell_version INTERFACE)
target_include_directories(tidewell_version INTERFACE ${TIDEWELL_VERSION_DIR})
add_dependencies(tidewell_version tidewell_version_files)
