# The game runs from any folder: installed under a prefix, and straight from the build tree.
# A --data folder that does not exist is a bad option.
set(prefix ${WORK}/installed)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(game ${prefix}/bin/superhero ${RUNNER})
  execute_process(COMMAND ${game} run --memory-profile --seed 1 --force-log
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "superhero: demo done" OR out MATCHES "cannot read")
    message(FATAL_ERROR "${game} from ${WORK}: exit ${status}\n${out}\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${RUNNER} run --memory-profile --data ${WORK}/no-such-folder
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT status EQUAL 2 OR NOT err MATCHES "--data needs a folder")
  message(FATAL_ERROR "--data to a missing folder: exit ${status}\n${err}")
endif()
file(REMOVE_RECURSE ${prefix})
