# cmake -DSOURCE=... -DTARGET=... -DOWNER_ONLY=ON|OFF -P copy_setting.cmake
get_filename_component(folder "${TARGET}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${SOURCE}" "${TARGET}")
# The copy must look newer than its source, or it would be made again on every build.
file(TOUCH_NOCREATE "${TARGET}")
if(OWNER_ONLY)
    file(CHMOD "${TARGET}" PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
