# Run at install time (python/CMakeLists.txt includes it from install(CODE)): the prefix may
# be given only then, with `cmake --install --prefix`, and the module's folder follows it.
# Given: python_interpreter, python_source_dir, python_module_dir (empty: ask the interpreter),
# python_library_dir, python_library_soname and python_package_files (compiled parts).

if(python_module_dir STREQUAL "")
  execute_process(COMMAND "${python_interpreter}" "${python_source_dir}/install_dir.py" "${CMAKE_INSTALL_PREFIX}"
      OUTPUT_VARIABLE python_module_dir RESULT_VARIABLE python_result)
  if(NOT python_result EQUAL 0 OR python_module_dir STREQUAL "")
    message(FATAL_ERROR "${python_interpreter} did not tell its module folder for ${CMAKE_INSTALL_PREFIX}")
  endif()
elseif(NOT IS_ABSOLUTE "${python_module_dir}")
  set(python_module_dir "${CMAKE_INSTALL_PREFIX}/${python_module_dir}")
endif()

# file(INSTALL) adds DESTDIR itself and records what it writes in the install manifest.
file(INSTALL DESTINATION "${python_module_dir}" TYPE DIRECTORY FILES "${python_source_dir}/mp3summary"
    FILES_MATCHING PATTERN "*.py" PATTERN "*.pyi" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)
if(python_package_files)
  file(INSTALL DESTINATION "${python_module_dir}/mp3summary" TYPE MODULE FILES ${python_package_files})
endif()

# A relative link to the installed library, so that the installed tree can be moved as a whole.
if(IS_ABSOLUTE "${python_library_dir}")
  set(python_library "${python_library_dir}/${python_library_soname}")
else()
  set(python_library "${CMAKE_INSTALL_PREFIX}/${python_library_dir}/${python_library_soname}")
endif()
file(RELATIVE_PATH python_link_target "${python_module_dir}/mp3summary" "${python_library}")
set(python_link "${python_module_dir}/mp3summary/${python_library_soname}")
message(STATUS "Installing: $ENV{DESTDIR}${python_link}")
file(CREATE_LINK "${python_link_target}" "$ENV{DESTDIR}${python_link}" SYMBOLIC)
# The manifest, like file(INSTALL)'s entries in it, names the installed path without DESTDIR.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${python_link}")
