# The Debian package, built by CPack from the install rules: ./run package.
# Its Depends come from dpkg-shlibdeps, so they follow whatever the program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pondrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Pondrun developers <pondrun@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "frog-hopping arcade game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A small keyboard arcade game: hop the frog across a three-lane road, past a\n"
  "snake, and over a river of drifting logs into one of five home bays. Every\n"
  "completed level makes the traffic faster, and every third one gives an\n"
  "extra life. The game's texts are in Turkish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)  # keep in step with packaging/changelog
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The labels ask for Arial; Liberation Sans has the same measures.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
