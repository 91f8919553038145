# Editor sources (absolute paths) and the libraries they need, e.g. the binary
# data of resources/. Included from source/CMakeLists.txt.
set(TAMBREL_SOURCES_EDITEUR "")
set(TAMBREL_LIENS_EDITEUR "")
