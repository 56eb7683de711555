# cmake -P: stages the module for its wheel (python_wheel.cmake gives the variables): the
# package's Python files, pyproject.toml, README.md and the project's LICENSE, the wheel's
# setup.py and MANIFEST.in, the two libraries under their sonames inside the package,
# libmp3summary finding libmp3reader beside itself ($ORIGIN) instead of in the build tree,
# and the tool in the package's bin/, finding them one folder up. With MP3SUMMARY_PURE=1
# in the environment, the compiled extension is left out: the all-Python wheel.

file(REMOVE_RECURSE "${STAGE_DIR}")
file(GLOB old_wheels "${DIST_DIR}/mp3summary-*.whl")
if(old_wheels)
  file(REMOVE ${old_wheels})
endif()

file(COPY "${PYTHON_SOURCE_DIR}/pyproject.toml" "${PYTHON_SOURCE_DIR}/README.md" "${PYTHON_SOURCE_DIR}/../LICENSE"
          "${CMAKE_CURRENT_LIST_DIR}/setup.py" "${CMAKE_CURRENT_LIST_DIR}/MANIFEST.in"
     DESTINATION "${STAGE_DIR}")
file(COPY "${PYTHON_SOURCE_DIR}/mp3summary" DESTINATION "${STAGE_DIR}"
     FILES_MATCHING PATTERN "*.py" PATTERN "*.pyi" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)

set(package "${STAGE_DIR}/mp3summary")
# Copied as files under their sonames (file(COPY) would keep a link a link).
file(COPY_FILE "${SUMMARY_LIBRARY}" "${package}/${SUMMARY_SONAME}")
file(COPY_FILE "${READER_LIBRARY}" "${package}/${READER_SONAME}")
file(RPATH_SET FILE "${package}/${SUMMARY_SONAME}" NEW_RPATH "$ORIGIN")
if(TOOL)
  file(MAKE_DIRECTORY "${package}/bin")
  file(COPY_FILE "${TOOL}" "${package}/bin/mp3summary")
  file(CHMOD "${package}/bin/mp3summary" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(RPATH_SET FILE "${package}/bin/mp3summary" NEW_RPATH "$ORIGIN/..")
endif()
# Compiled parts of the package (an extension module), as they are named.
set(package_parts)
set(compiled_parts ${PACKAGE_FILES})
if("$ENV{MP3SUMMARY_PURE}" STREQUAL "1")
  set(compiled_parts "")
endif()
foreach(part ${compiled_parts})
  get_filename_component(name "${part}" NAME)
  file(COPY_FILE "${part}" "${package}/${name}")
  list(APPEND package_parts ${name})
endforeach()
if(TOOL)
  list(APPEND package_parts bin/mp3summary)
endif()
foreach(library ${SUMMARY_SONAME} ${READER_SONAME} ${package_parts})
  if(STRIP)
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${package}/${library}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
