# Sourced by the build scripts (with $racine set): the ccache settings every
# build tree shares.
# CI builds in a fresh clone: hash paths relative to the clone so the cache hits.
export CCACHE_BASEDIR="$racine" CCACHE_NOHASHDIR=1
# JUCE compiled four ways (plain, ASan, TSan, fuzzing) outgrows ccache's default 5 GB.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
