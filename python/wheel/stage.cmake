# cmake -P: stages the module for its wheel (python_wheel.cmake gives the variables): the
# package's Python files, pyproject.toml and README.md, the wheel's setup.py and MANIFEST.in,
# and the two libraries under their sonames inside the package, libmp3summary finding
# libmp3reader beside itself ($ORIGIN) instead of in the build tree.

file(REMOVE_RECURSE "${STAGE_DIR}")
file(GLOB old_wheels "${DIST_DIR}/mp3summary-*.whl")
if(old_wheels)
  file(REMOVE ${old_wheels})
endif()

file(COPY "${PYTHON_SOURCE_DIR}/pyproject.toml" "${PYTHON_SOURCE_DIR}/README.md"
          "${CMAKE_CURRENT_LIST_DIR}/setup.py" "${CMAKE_CURRENT_LIST_DIR}/MANIFEST.in"
     DESTINATION "${STAGE_DIR}")
file(COPY "${PYTHON_SOURCE_DIR}/mp3summary" DESTINATION "${STAGE_DIR}"
     FILES_MATCHING PATTERN "*.py" PATTERN "*.pyi" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)

set(package "${STAGE_DIR}/mp3summary")
# Copied as files under their sonames (file(COPY) would keep a link a link).
file(COPY_FILE "${SUMMARY_LIBRARY}" "${package}/${SUMMARY_SONAME}")
file(COPY_FILE "${READER_LIBRARY}" "${package}/${READER_SONAME}")
file(RPATH_SET FILE "${package}/${SUMMARY_SONAME}" NEW_RPATH "$ORIGIN")
# Compiled parts of the package (an extension module), as they are named.
set(package_parts)
foreach(part ${PACKAGE_FILES})
  get_filename_component(name "${part}" NAME)
  file(COPY_FILE "${part}" "${package}/${name}")
  list(APPEND package_parts ${name})
endforeach()
foreach(library ${SUMMARY_SONAME} ${READER_SONAME} ${package_parts})
  if(STRIP)
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${package}/${library}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
