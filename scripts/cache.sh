# Sourced by the build scripts (with $racine set): the ccache settings every
# build tree shares. CI builds in a fresh clone: hash paths relative to the
# clone so the cache hits. (The three trees, plain, ASan with the fuzzers and
# TSan, fit well within ccache's default 5 GB.)
export CCACHE_BASEDIR="$racine" CCACHE_NOHASHDIR=1
