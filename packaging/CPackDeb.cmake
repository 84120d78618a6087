# The Debian package's settings for CPack (cpack --config CPackConfig.cmake in
# the build folder, from scripts/package.sh). The version is the project's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nubra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/pacote)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Equipe Nubra <contabil@nubra.com.br>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary is the Description's first line; CPack puts it before the rest.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "módulo de contabilidade do ERP Nubra")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Importa o arquivo contábil de largura fixa da folha de pagamento para o
razão: cada linha conferida com os cadastros, cada problema relatado,
os lançamentos gravados numa só transação e registrados num lote que se
pode desfazer.
.
O pacote traz o programa nubra (a janela do plug-in contábil e os verbos
de linha de comando), o razão embutido e o acesso a um razão compartilhado
no PostgreSQL.")
# The libraries' packages come from the binaries themselves (dpkg-shlibdeps).
# What they load at run time without linking it cannot be seen there: Qt's
# Brazilian Portuguese texts (the help and the dialogs) and the fonts the
# reports and windows are laid out with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
