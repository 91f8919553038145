#pragma once

#include <string>
#include <utility>
#include <vector>

struct sf_private_tag;

namespace tambrel::outil
{

// What a file says about itself beside its samples, as libsndfile reads and
// writes it: the strings (title, artist, date, comment… from LIST/INFO, Vorbis
// or FLAC comments, AIFF chunks), the BWF "bext" chunk (TimeReference: the
// stem's place on a timeline) and the cue points, each as libsndfile's own
// record. Carried from a render's input to its output, which is aligned to it.
struct Metadonnees
{
    std::vector<std::pair<int, std::string>> chaines; // SF_STR_* and the text
    std::vector<char> bext; // an SF_BROADCAST_INFO, or empty
    std::vector<char> reperes; // an SF_CUES, or empty
};

// What the open file holds.
Metadonnees lireMetadonnees (sf_private_tag* sf);

// Written with the header, before any sample. libsndfile accepts some that
// the format then leaves out (a date in AIFF, cue points in RF64): what was
// kept is read back from the file once written (manquantes).
void ecrireMetadonnees (sf_private_tag* sf, const Metadonnees& m);

// What of `voulues` the file written (open for reading) does not hold, as a
// message names it: "date", "bext (BWF, TimeReference)", "repères".
std::vector<std::string> manquantes (sf_private_tag* relu, const Metadonnees& voulues);

} // namespace tambrel::outil
