# Run at build time (cmake -P): writes the compressed manual page OUTPUT of the program
# PROGRAM with help2man, from its --help and --version, plus the sections of INCLUDE.
# The footer names the package and the version of this build (VERSION_FILE).
file(STRINGS "${VERSION_FILE}" version LIMIT_COUNT 1)
get_filename_component(page "${OUTPUT}" NAME_WLE)
get_filename_component(folder "${OUTPUT}" DIRECTORY)
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--include=${INCLUDE}"
          "--source=Tidewell ${version}" "--output=${folder}/${page}" "${PROGRAM}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man could not write the manual page of ${PROGRAM}")
endif()
execute_process(COMMAND "${GZIP}" -9nf "${folder}/${page}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${folder}/${page}")
endif()
