# Levels a designer adds play with no change to the game: a copy of the data gets the fire,
# rescue and vehicle levels of designer_levels/levels.json at the end of the city's career,
# and the pilot plays each to its win through the runner. A second copy whose added level is
# of a kind the game does not know must be refused with a message while the game plays on.
#   cmake -DRUNNER=... -DSOURCE=<source tree> -DWORK=<scratch folder> -P designer_levels.cmake
set(add_file ${SOURCE}/tests/e2e/designer_levels/levels.json)
file(READ ${add_file} add)
file(READ ${SOURCE}/data/levels/city.json city)

# Appends every element of the list `key` of levels.json to the array at `path...` of `json`.
function(append_all json_var key)
  set(json "${${json_var}}")
  string(JSON added LENGTH "${add}" ${key})
  math(EXPR last "${added} - 1")
  foreach(i RANGE ${last})
    string(JSON element GET "${add}" ${key} ${i})
    string(JSON at LENGTH "${json}" ${ARGN})
    string(JSON json SET "${json}" ${ARGN} ${at} "${element}")
  endforeach()
  set(${json_var} "${json}" PARENT_SCOPE)
endfunction()
append_all(city levels career levels)
append_all(city spawns spawns)
append_all(city zones zones)

function(play name city_text script)
  set(data ${WORK}/${name}/data)
  file(REMOVE_RECURSE ${WORK}/${name})
  file(COPY ${SOURCE}/data DESTINATION ${WORK}/${name})
  file(WRITE ${data}/levels/city.json "${city_text}")
  execute_process(
    COMMAND ${RUNNER} run --memory-profile --seed 1 --force-log --quiet --data ${data}
            --script ${SOURCE}/tests/e2e/designer_levels/${script}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${script} on the copy with the added levels exited ${status}\n${out}\n${err}")
  endif()
endfunction()

play(added "${city}" play.script)
# The fire level (6) made a kind the game has no rules for.
string(JSON refused SET "${city}" career levels 6 kind [["race"]])
play(refused "${refused}" refused.script)
