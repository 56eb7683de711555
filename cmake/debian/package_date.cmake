# cpack reads this as it runs (CPACK_PROJECT_CONFIG_FILE): the package's entries are dated by
# SOURCE_DATE_EPOCH, so that the same build makes the same bytes, as the wheel does.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} 315532800)  # 1980-01-01
endif()
