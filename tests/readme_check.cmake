# readme_check.cmake -- the README's code holds as written: each ```c block compiles (a whole
# program is linked against the built libraries too), and its test command is the one .ci/run
# runs. Run with cmake -P, given README, CI_RUN, C_COMPILER, INCLUDE_DIR, LIBRARIES (a list)
# and WORK (a scratch folder).
cmake_minimum_required(VERSION 3.25)
file(READ ${README} readme)
file(READ ${CI_RUN} ci_run)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Each block, from its ```c line to the closing ```; the text is walked so that nothing in a
# block is taken for a regular expression.
set(rest "${readme}")
set(count 0)
while(TRUE)
  string(FIND "${rest}" "\n```c\n" start)
  if(start EQUAL -1)
    break()
  endif()
  math(EXPR start "${start} + 6")
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "\n```" end)
  string(SUBSTRING "${rest}" 0 ${end} block)
  string(SUBSTRING "${rest}" ${end} -1 rest)
  math(EXPR count "${count} + 1")
  set(source ${WORK}/snippet${count}.c)
  file(WRITE ${source} "${block}\n")
  set(flags -std=c11 -Wall -Wextra -Werror -I${INCLUDE_DIR})
  if(block MATCHES "int main\\(")
    execute_process(COMMAND ${C_COMPILER} ${flags} ${source} ${LIBRARIES} -o ${WORK}/snippet${count}
        RESULT_VARIABLE failed)
  else()
    execute_process(COMMAND ${C_COMPILER} ${flags} -c ${source} -o ${WORK}/snippet${count}.o
        RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "the README's C block ${count} does not compile as written:\n${block}")
  endif()
endwhile()
if(count EQUAL 0)
  message(FATAL_ERROR "no ```c block found in ${README}")
endif()

# The command under "Build and run all tests", and the same words in .ci/run.
string(REGEX MATCH "Build and run all tests[^\n]*\n\n```sh\n([^\n]+)\n```" found "${readme}")
if(NOT found)
  message(FATAL_ERROR "the README has no test command under \"Build and run all tests\"")
endif()
set(test_command "${CMAKE_MATCH_1}")
string(FIND "${ci_run}" "\n${test_command}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR ".ci/run does not run the README's test command:\n${test_command}")
endif()
message(STATUS "${count} C block(s) compile; .ci/run runs the README's test command")
