# The target python_wheel: a wheel of the module with libmp3summary and libmp3reader inside
# the package, made by Debian's pip from a folder staged in the build tree, offline
# (--no-build-isolation: setuptools and wheel are python3-setuptools and python3-wheel).
# Its output is <build>/dist/mp3summary-VERSION-TAG-PLATFORM.whl: cp38-abi3 with the compiled
# extension (the limited API: one wheel for every Python 3.8 and later), py3-none for the
# all-Python wheel, which MP3SUMMARY_PURE=1 in the build's environment asks for.

set(wheel_stage_dir ${PROJECT_BINARY_DIR}/python-wheel)
set(wheel_dist_dir ${PROJECT_BINARY_DIR}/dist)
# The same bytes from the same build: the wheel's entries get this time, not the files'.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(wheel_date_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  set(wheel_date_epoch 315532800)  # 1980-01-01, the first time a zip entry can hold
endif()

# setuptools before 70.1 has bdist_wheel from the wheel package.
execute_process(COMMAND ${MP3READER_PYTHON} -c
    "import setuptools, pip\ntry:\n import setuptools.command.bdist_wheel\nexcept ImportError:\n import wheel.bdist_wheel"
    RESULT_VARIABLE wheel_tools_missing OUTPUT_QUIET ERROR_QUIET)
if(wheel_tools_missing)
  add_custom_target(python_wheel
      COMMAND ${CMAKE_COMMAND} -E echo "the wheel needs pip, setuptools and wheel for ${MP3READER_PYTHON}: python3-pip, python3-setuptools, python3-wheel"
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM)
  return()
endif()

add_custom_target(python_wheel
    COMMAND ${CMAKE_COMMAND}
        -DPYTHON_SOURCE_DIR=${PROJECT_SOURCE_DIR}/python
        -DSTAGE_DIR=${wheel_stage_dir}
        -DDIST_DIR=${wheel_dist_dir}
        -DSUMMARY_LIBRARY=$<TARGET_FILE:mp3summary_lib>
        -DSUMMARY_SONAME=$<TARGET_SONAME_FILE_NAME:mp3summary_lib>
        -DREADER_LIBRARY=$<TARGET_FILE:mp3reader>
        -DREADER_SONAME=$<TARGET_SONAME_FILE_NAME:mp3reader>
        "-DPACKAGE_FILES=${python_package_files}"
        -DSTRIP=${CMAKE_STRIP}
        "-DTOOL=$<$<TARGET_EXISTS:mp3summary>:$<TARGET_FILE:mp3summary>>"
        -P ${CMAKE_CURRENT_LIST_DIR}/stage.cmake
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${wheel_date_epoch}
        ${MP3READER_PYTHON} -m pip wheel --no-build-isolation --no-deps --no-index
        --no-cache-dir --disable-pip-version-check --wheel-dir ${wheel_dist_dir} ${wheel_stage_dir}
    COMMENT "Building the Python wheel with libmp3summary and libmp3reader inside, into ${wheel_dist_dir}"
    VERBATIM)
add_dependencies(python_wheel mp3summary_lib mp3reader)
if(TARGET mp3summary)
  add_dependencies(python_wheel mp3summary)
endif()
