# The hardening Debian builds its packages with: stack protector, fortified libc calls
# (optimised builds only, where the checks can see buffer sizes), and on Linux a
# read-only relocation table resolved at start. Off under the sanitizers, which
# replace the fortified calls with their own.
option(TIDEWELL_HARDEN "Build with the usual distribution hardening flags" ON)
if(TIDEWELL_HARDEN AND NOT TIDEWELL_SANITIZE AND NOT TIDEWELL_TSAN)
  add_compile_options(-fstack-protector-strong
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_link_options(-Wl,-z,relro -Wl,-z,now)
  endif()
endif()
