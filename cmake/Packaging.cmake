# The Debian package (`make package`) and the macOS bundle settings of the application.
set(CPACK_PACKAGE_NAME tidewell)
set(CPACK_PACKAGE_VENDOR "Tidewell")
set(CPACK_PACKAGE_CONTACT "Tidewell developers <developers@tidewell.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop front end for the HackRF software-defined radio")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TIDEWELL_HOMEPAGE}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hackrf")
# Qt's own texts (standard buttons, file panels) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Lines of at most 72 characters: Debian's tools show them on 80-column terminals.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tidewell turns one form (mode, file, device, frequency, sample rate,
filter, amplifier, antenna power, gains, sample limit) into a
hackrf_transfer command, runs it, shows its output and stops it on
request, with the signal level, a spectrum and a waterfall live while
monitoring and recording.
.
It records I/Q captures with a settings file and SigMF metadata beside
them (as conforming SigMF recordings if asked) and an optional 16-bit
copy; opens recordings in a capture view that finds, cuts, annotates and
resends bursts; records on signal and at set times; surveys the band with
hackrf_sweep; and transmits 8- and 16-bit files, SigMF recordings and
other programs' formats, upsampling those made below 2 MHz.
.
It also ships tidewell-convert (the conversions, burst search, cuts and
spectra on the command line) and tidewell-radio-sim (a simulated radio).")

# The version is the one the build wrote (see cmake/Version.cmake), read when cpack
# runs, so that the package and every --version agree.
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackageVersion.cmake.in
               ${CMAKE_BINARY_DIR}/PackageVersion.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageVersion.cmake)

if(TARGET tidewell)
  set_target_properties(tidewell PROPERTIES
    MACOSX_BUNDLE TRUE
    MACOSX_BUNDLE_BUNDLE_NAME Tidewell
    MACOSX_BUNDLE_GUI_IDENTIFIER org.tidewell.Tidewell
    MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
    MACOSX_BUNDLE_COPYRIGHT "Tidewell developers")
endif()

include(CPack)
