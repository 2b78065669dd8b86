# The archive of the installation medium, made by CPack from a static build
# (-DRUVO_STATIC=ON; `cpack -G TGZ`, or scripts/medium):
#   ruvo-VERSION-linux-ARCH.tar.gz, holding ruvo-VERSION-linux-ARCH/ with
#     bin/ruvo                  the static program, stripped
#     share/man/man1/ruvo.1     its manual page (man -l share/man/man1/ruvo.1)
#     licenses/                 the sample licence set, 18 languages
#     README                    what the medium's files are and how to run them
# Only the component "medium" goes in; the install rules of the other
# builds stay as they are.

set(medium_name ruvo-${QZ_PACKAGE_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
install(TARGETS ruvo RUNTIME DESTINATION bin COMPONENT medium)
install(FILES ${PROJECT_SOURCE_DIR}/man/ruvo.1 DESTINATION share/man/man1
        COMPONENT medium)
install(DIRECTORY ${PROJECT_BINARY_DIR}/examples/licenses/ DESTINATION licenses
        COMPONENT medium)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/medium-README DESTINATION .
        RENAME README COMPONENT medium)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME ruvo)
set(CPACK_PACKAGE_VERSION ${QZ_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Quazel")
set(CPACK_PACKAGE_FILE_NAME ${medium_name})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL medium)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
set(RUVO_MEDIUM_ARCHIVE ${PROJECT_BINARY_DIR}/${medium_name}.tar.gz
    PARENT_SCOPE)
set(RUVO_MEDIUM_NAME ${medium_name} PARENT_SCOPE)
