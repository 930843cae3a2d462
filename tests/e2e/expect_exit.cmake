# Runs one e2e script that is meant to stop: checks the exit status and the message.
execute_process(
  COMMAND ${RUNNER} run --memory-profile --seed 1 --force-log --quiet --script ${SCRIPT} ${EXTRA}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL EXPECT_EXIT)
  message(FATAL_ERROR "expected exit ${EXPECT_EXIT} but got ${status}\n${out}\n${err}")
endif()
string(FIND "${out}${err}" "${EXPECT_TEXT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected the runner to print \"${EXPECT_TEXT}\"\n${out}\n${err}")
endif()
