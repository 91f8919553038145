/*
 * Runs Ardour's command-line tools as child processes and turns what they print into Sortie
 * objects. The constructor comes first, since it links the bundles into the home and has the VST3
 * ones indexed. After that, lua() writes a script file (globals, shared Lua helpers, the caller's
 * script), and lua() and exporter() both go through lancer(), which handles the delay and the
 * second try around lancerUneFois(). Scripts answer with tab-separated lines starting with "@",
 * which parMot() and valeurs() pick out afterwards. poserFichier() works without a process: it
 * edits the XML of a session that a script has already saved, so that an export then has audio to
 * play.
 */
#include "Ardour.h"

#include "Processus.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <sys/wait.h>

namespace tambrel::essai::ardour
{
namespace
{
// What every script may call. FORMAT ("VST3" or "LV2") and ID (the plug-in's
// id in that format) are set before these lines.
constexpr const char* bibliotheque = R"LUA(
-- Ardour's AutomationType values for a plug-in's parameters and properties
-- (its Lua names neither).
PARAMETRE, PROPRIETE = 7, 8

function sortir (mot, ...)
  local champs = { "@" .. mot }
  for _, v in ipairs ({ ... }) do
    champs[#champs + 1] = type (v) == "number" and string.format ("%.9g", v) or tostring (v)
  end
  print (table.concat (champs, "\t"))
  io.stdout:flush ()
end

function demarrer ()
  AudioEngine:set_backend ("None (Dummy)", "", "")
  assert (AudioEngine:start (false) == 0, "moteur audio")
end

function creer (dossier, nom, taux)
  demarrer ()
  local s = create_session (dossier, nom, taux)
  assert (s, "session " .. dossier)
  return s
end

function ouvrir (dossier, nom)
  demarrer ()
  local s = load_session (dossier, nom)
  assert (s, "session " .. dossier)
  return s
end

function piste (s, canaux, nom)
  local l = s:new_audio_track (canaux, 2, nil, 1, nom, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  assert (l:size () == 1, "piste " .. nom)
  return l:front ()
end

function type_greffon ()
  return FORMAT == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
end

function inserer (s, t)
  local p = ARDOUR.LuaAPI.new_plugin (s, ID, type_greffon (), "")
  assert (not p:isnil (), "greffon " .. ID .. " introuvable")
  assert (t:add_processor_by_index (p, 0, nil, true) == 0, "insertion")
  return p
end

-- The first plug-in of a track, as a session reopened holds it.
function greffon_de (t)
  local i = 0
  while true do
    local p = t:nth_plugin (i)
    if p:isnil () then return nil end
    local pl = p:to_insert ():plugin (0)
    if pl:name () == "Tambrel" then return p end
    i = i + 1
  end
end

-- The controls a user sees in Ardour's generic window, by name: the VST3's
-- parameters (normalised, as Ardour holds them) or the LV2's properties (in
-- their units).
function controles (p)
  local pi = p:to_insert ()
  local pl = pi:plugin (0)
  local t = {}
  if FORMAT == "VST3" then
    for i = 0, pl:parameter_count () - 1 do
      if pl:parameter_is_input (i) then
        local _, a = pl:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
        local d = a[2]
        t[#t + 1] = { nom = pl:parameter_label (i), bas = d.lower, haut = d.upper,
          lire = function () return ARDOUR.LuaAPI.get_plugin_insert_param (pi, i, true) end,
          ecrire = function (v) assert (ARDOUR.LuaAPI.set_plugin_insert_param (pi, i, v)) end,
          controle = function () return pi:to_automatable ():automation_control (Evoral.Parameter (PARAMETRE, 0, i), false) end }
      end
    end
  else
    -- Ardour's Lua has no list of them: a property's control is found by
    -- its URID, and the host maps a few hundred URIs at most.
    for urid = 1, 2000 do
      local c = pi:to_automatable ():automation_control (Evoral.Parameter (PROPRIETE, 0, urid), false)
      if not c:isnil () then
        t[#t + 1] = { nom = c:desc ().label, bas = c:lower (), haut = c:upper (),
          lire = function () return c:get_value () end,
          ecrire = function (v) c:set_value (v, PBD.GroupControlDisposition.NoGroup) end,
          controle = function () return c end }
      end
    end
  end
  return t
end

function controle (p, nom)
  for _, c in ipairs (controles (p)) do
    if c.nom == nom then return c end
  end
  error ("pas de contrôle " .. nom)
end

-- REGLAGES: { Nom = valeur } in the control's own terms (see controles).
function regler (p, reglages)
  for nom, v in pairs (reglages) do controle (p, nom).ecrire (v) end
end

function montrer (p, mot)
  for _, c in ipairs (controles (p)) do sortir (mot or "valeur", c.nom, c.lire ()) end
end

function laisser_tourner (secondes)
  ARDOUR.LuaAPI.usleep (math.floor (secondes * 1e6))
end

function sauver (s)
  assert (s:save_state ("", false, false, false, false, false) == 0, "sauvegarde")
end

function finir ()
  sortir ("fin")
  close_session ()
end
)LUA";

juce::File dossierAccueil() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// The link takes the bundle's own file name. If something of that name is already in the folder it
// is kept, so constructing a second Ardour in the same home is harmless.
void lier (const juce::File& bundle, const juce::File& dossier)
{
    dossier.createDirectory();
    const auto lien = dossier.getChildFile (bundle.getFileName());
    if (! lien.exists())
        bundle.createSymbolicLink (lien, true);
}
} // namespace

// The spelling matters: the Lua helpers compare FORMAT with exactly "VST3" and take anything else
// for LV2.
const char* nom (Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

// `mot` is given without its "@", which lancerUneFois() has already removed. The lines are copies,
// in the order they were printed.
std::vector<std::vector<std::string>> Sortie::parMot (const std::string& mot) const
{
    std::vector<std::vector<std::string>> r;
    for (const auto& l : lignes)
        if (! l.empty() && l[0] == mot)
            r.push_back (l);
    return r;
}

// Lines with fewer than three fields are skipped, and when a name comes twice the later line wins.
// A third field that is not a number reads as 0, as strtod has it. Thus "@valeur\tMix\t30" gives
// r["Mix"] = 30.
std::map<std::string, double> Sortie::valeurs (const std::string& mot) const
{
    std::map<std::string, double> r;
    for (const auto& l : parMot (mot))
        if (l.size() >= 3)
            r[l[1]] = std::strtod (l[2].c_str(), nullptr);
    return r;
}

std::string Sortie::resume() const
{
    std::ostringstream o;
    // `signal` and `code` mean something only once the process has ended, so `fini` is tested
    // first. Only the last 3000 bytes of output are kept, where an error is most likely to be:
    // 5000 bytes are cut from offset 2000.
    o << (fini ? (signal ? "tué par un signal" : "code " + std::to_string (code)) : "toujours en cours au délai")
      << (atteintFin ? "" : ", sans atteindre la fin du script") << (reessaye ? " (à la seconde tentative)" : "") << "\n… "
      << (texte.size() > 3000 ? texte.substr (texte.size() - 3000) : texte);
    return o.str();
}

// Looks at two fixed paths rather than searching the PATH.
bool Ardour::present()
{
    return juce::File ("/usr/bin/ardour7-lua").existsAsFile() && juce::File ("/usr/bin/ardour7-export").existsAsFile();
}

// Throws when a VST3 bundle cannot be indexed, so an object that exists has both of them indexed.
// The LV2 bundle needs only its link, which lancerUneFois() points to through LV2_PATH.
Ardour::Ardour()
{
    const auto maison = dossierAccueil();
    racine = maison.getChildFile ("ardour");
    racine.createDirectory();
    lier (juce::File (TAMBREL_LV2), maison.getChildFile (".lv2"));
    for (const juce::File& vst3 : { juce::File (TAMBREL_VST3), juce::File (TAMBREL_GAIN_ESSAI) })
    {
        // The link has to come before the scan, because the scanner is given the bundle's path
        // inside .vst3, not the one in the build folder.
        lier (vst3, maison.getChildFile (".vst3"));
        // Ardour's VST3 index, as its scanner writes it on first sight.
        const auto indexe =
            lancer ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "/usr/lib/ardour7/ardour-vst3-scanner", "-q",
                      maison.getChildFile (".vst3").getChildFile (vst3.getFileName()).getFullPathName().toStdString() },
                    60);
        // A scanner ended by a signal is caught here too, since its code is then -1.
        if (! indexe.fini || indexe.code != 0)
            throw std::runtime_error ("ardour-vst3-scanner : " + indexe.resume());
    }
}

// Backslashes must be doubled before quotes are escaped. a"b becomes "a\"b"; in the other order
// the backslash added for the quote would itself be doubled, and the quote would close the string
// early. Line breaks are not escaped, and a quoted Lua string cannot hold a bare one.
std::string Ardour::chaine (const juce::String& s)
{
    return "\"" + s.replace ("\\", "\\\\").replace ("\"", "\\\"").toStdString() + "\"";
}

// 17 significant digits are enough for Lua to read back the very same double: 0.1 is written
// 0.10000000000000001. `v` must be finite, as "inf" or "nan" would be read in Lua as the name of a
// variable.
std::string Ardour::nombre (double v)
{
    char t[32];
    std::snprintf (t, sizeof t, "%.17g", v);
    return t;
}

// Only a process still running at its delay is tried again; a crash or an error code is returned
// at once. A call can therefore last about twice `delaiS`. Files the first run wrote are not
// removed, so a command that may be retried has to cope with finding them.
Sortie Ardour::lancer (const std::vector<std::string>& commande, int delaiS, bool reessayer) const
{
    auto s = lancerUneFois (commande, delaiS);
    if (s.fini || ! reessayer)
        return s;
    // Printed because `s` is replaced just after: otherwise the first run's output would be lost
    // whenever the second one succeeds.
    std::cout << "Ardour toujours en cours après " << delaiS << " s, arrêté et relancé : " << s.resume() << "\n";
    s = lancerUneFois (commande, delaiS);
    s.reessaye = true;
    return s;
}

// Running past the delay is a result, with `fini` false and `code` -1; only a process that could
// not be started throws.
Sortie Ardour::lancerUneFois (const std::vector<std::string>& commande, int delaiS) const
{
    const auto journal = juce::File::createTempFile (".journal");
    Sortie s;
    {
        // LV2_PATH limits lilv's search to the home's own .lv2 instead of its default folders. `p`
        // lives in this inner block so that it is destroyed before the log is read.
        Processus p (commande, { "LV2_PATH=" + dossierAccueil().getChildFile (".lv2").getFullPathName().toStdString() },
                     journal.getFullPathName().toStdString());
        if (! p.lance())
            throw std::runtime_error ("impossible de lancer " + commande[0]);
        const auto statut = p.attendre (delaiS * 1000);
        // No status means the process had not ended in time, and the fields for signal and code
        // then keep their defaults.
        s.fini = statut.has_value();
        if (s.fini)
        {
            s.signal = WIFSIGNALED (*statut);
            // WEXITSTATUS is meaningful only after a normal exit. -1 cannot be mistaken for a real
            // exit code, which lies between 0 and 255.
            s.code = WIFEXITED (*statut) ? WEXITSTATUS (*statut) : -1;
        }
    }
    s.texte = journal.loadFileAsString().toStdString();
    journal.deleteFile();
    std::istringstream flux (s.texte);
    for (std::string ligne; std::getline (flux, ligne);)
    {
        // Everything else is Ardour's own chatter, which stays available in `texte`. The "@" must
        // be the line's first character.
        if (ligne.empty() || ligne[0] != '@')
            continue;
        std::vector<std::string> champs;
        // "@valeur\tMix\t30" becomes { "valeur", "Mix", "30" }. An empty field between two tabs is
        // kept, but getline yields nothing after a final tab, so an empty last field disappears.
        std::istringstream l (ligne.substr (1));
        for (std::string c; std::getline (l, c, '\t');)
            champs.push_back (c);
        // finir() prints this word before it closes the session, so a crash while closing still
        // leaves atteintFin true; reussi() checks the exit as well.
        if (! champs.empty() && champs[0] == "fin")
            s.atteintFin = true;
        // A lone "@" gives an empty list, which is stored all the same; that is why parMot() tests
        // for empty lines before reading the first word.
        s.lignes.push_back (champs);
    }
    return s;
}

// Values in `globales` are pasted as Lua source, so text must come through chaine() and numbers
// through nombre(). An output line that begins with "Error: " turns an exit code of 0 into 1; any
// other code, the -1 of a hang or a crash included, is left alone.
Sortie Ardour::lua (const std::string& script, const std::map<std::string, std::string>& globales, int delaiS,
                    bool reessayer) const
{
    std::ostringstream texte;
    for (const auto& [nom, valeur] : globales)
        texte << nom << " = " << valeur << "\n";
    // The script goes last because it calls functions that the helpers define as they are run.
    texte << bibliotheque << "\n" << script << "\n";
    // Each call gets a file name of its own, and the script stays in `racine` afterwards, where it
    // can be read or run again by hand.
    const auto fichier = racine.getNonexistentChildFile ("script", ".lua");
    fichier.replaceWithText (texte.str());
    auto s = lancer ({ "ardour7-lua", fichier.getFullPathName().toStdString() }, delaiS, reessayer);
    // ardour7-lua exits 0 whatever its script did; an error is in its output.
    if (s.texte.find ("\nError: ") != std::string::npos || s.texte.rfind ("Error: ", 0) == 0)
        s.code = s.code == 0 ? 1 : s.code;
    return s;
}

Sortie Ardour::exporter (const juce::File& dossierSession, const std::string& nomSession, const juce::File& sortie,
                         int delaiS) const
{
    auto s = lancer ({ "ardour7-export", "-b", "float", "-o", sortie.getFullPathName().toStdString(),
                       dossierSession.getFullPathName().toStdString(), nomSession },
                     delaiS);
    // An export prints no "@fin", so the presence of the output file stands in for it and reussi()
    // works unchanged. A file already there would count too, so give each export a fresh path.
    s.atteintFin = sortie.existsAsFile();
    return s;
}

// The session must be saved and closed, since its .ardour file is rewritten underneath. Adds one
// Source per channel, one whole-file Region, one Region per playlist and the session range, each
// with an id of its own.
void poserFichier (const juce::File& dossierSession, const std::string& nomSession, const juce::File& wav)
{
    // libsndfile wants the structure zeroed before opening for reading. The file is opened only
    // for its frame count, rate and channel count.
    SF_INFO info {};
    auto* f = sf_open (wav.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (f == nullptr)
        throw std::runtime_error ("illisible : " + wav.getFullPathName().toStdString());
    sf_close (f);

    const auto fichierSession = dossierSession.getChildFile (nomSession + ".ardour");
    auto session = juce::XmlDocument::parse (fichierSession);
    if (session == nullptr)
        throw std::runtime_error ("session illisible : " + fichierSession.getFullPathName().toStdString());
    // Ardour keeps a session's files under interchange/<its folder's name>.
    const auto audio =
        dossierSession.getChildFile ("interchange").getChildFile (dossierSession.getFileName()).getChildFile ("audiofiles");
    audio.createDirectory();
    wav.copyFileTo (audio.getChildFile (wav.getFileName()));

    // New ids start 1000 past the session's own counter, clear of those it has already given out.
    // Each use below takes one and moves on.
    auto prochain = static_cast<juce::int64> (session->getStringAttribute ("id-counter").getLargeIntValue()) + 1000;
    // Finds a direct child of the session, or adds it when the session has none. The session owns
    // the element returned.
    auto enfant = [&session] (const char* nom) {
        auto* e = session->getChildByName (nom);
        return e != nullptr ? e : session->createNewChildElement (nom);
    };
    // Ardour's positions and lengths: superclock ticks, 282 240 000 a second.
    const auto duree = juce::String ("a") + juce::String (info.frames * 282240000 / info.samplerate);

    std::vector<juce::int64> sources;
    // The channels of one file are separate sources that share its name and differ by `channel`.
    // Their ids are kept in channel order for the regions to refer to.
    for (int c = 0; c < info.channels; ++c)
    {
        auto* s = enfant ("Sources")->createNewChildElement ("Source");
        s->setAttribute ("name", wav.getFileName());
        s->setAttribute ("type", "audio");
        s->setAttribute ("flags", "");
        s->setAttribute ("id", juce::String (prochain));
        s->setAttribute ("captured-for", "");
        s->setAttribute ("take-id", "");
        s->setAttribute ("channel", c);
        s->setAttribute ("origin", "");
        s->setAttribute ("natural-position", "a0");
        s->setAttribute ("gain", 1);
        sources.push_back (prochain++);
    }
    // Captures by reference, so `sources` must be filled before the first call, and each call uses
    // up one id from `prochain`.
    auto region = [&] (juce::XmlElement& parent, const juce::String& nom, bool entiere) {
        auto* r = parent.createNewChildElement ("Region");
        r->setAttribute ("name", nom);
        for (auto [cle, valeur] :
             std::initializer_list<std::pair<const char*, juce::String>> { { "muted", "0" },
                                                                           { "opaque", "1" },
                                                                           { "locked", "0" },
                                                                           { "video-locked", "0" },
                                                                           { "automatic", "0" },
                                                                           { "whole-file", entiere ? "1" : "0" },
                                                                           { "import", "0" },
                                                                           { "external", "0" },
                                                                           { "sync-marked", "0" },
                                                                           { "left-of-split", "0" },
                                                                           { "right-of-split", "0" },
                                                                           { "hidden", "0" },
                                                                           { "position-locked", "0" },
                                                                           { "valid-transients", "0" },
                                                                           { "start", "a0" },
                                                                           { "length", duree + "@a0" },
                                                                           { "position", "a0" },
                                                                           { "sync-position", "a0" },
                                                                           { "ancestral-start", "a0" },
                                                                           { "ancestral-length", "a0@a0" },
                                                                           { "stretch", "1" },
                                                                           { "shift", "1" },
                                                                           { "layering-index", "0" },
                                                                           { "tags", "" },
                                                                           { "reg-group", "-1" },
                                                                           { "contents", "0" },
                                                                           { "envelope-active", "0" },
                                                                           { "default-fade-in", "0" },
                                                                           { "default-fade-out", "0" },
                                                                           // No fades: the file plays as it is.
                                                                           { "fade-in-active", "0" },
                                                                           { "fade-out-active", "0" },
                                                                           { "scale-amplitude", "1" },
                                                                           { "type", "audio" },
                                                                           { "first-edit", "nothing" },
                                                                           { "channels", juce::String (info.channels) } })
            r->setAttribute (cle, valeur);
        r->setAttribute ("id", juce::String (prochain++));
        // For a stereo file with sources 1500 and 1501, source-0 and master-source-0 are 1500,
        // source-1 and master-source-1 are 1501. There must be as many of them as the `channels`
        // attribute says.
        for (size_t c = 0; c < sources.size(); ++c)
        {
            r->setAttribute ("source-" + juce::String (c), juce::String (sources[c]));
            r->setAttribute ("master-source-" + juce::String (c), juce::String (sources[c]));
        }
    };
    region (*enfant ("Regions"), wav.getFileNameWithoutExtension(), true);
    // The name is built before region() takes its id, so the number that ends it is that region's
    // own id, and two playlists get different names. With no playlist, nothing is placed.
    for (auto* liste : enfant ("Playlists")->getChildWithTagNameIterator ("Playlist"))
        region (*liste, wav.getFileNameWithoutExtension() + "." + juce::String (prochain), false);

    auto* lieux = enfant ("Locations");
    auto* plage = lieux->createNewChildElement ("Location");
    plage->setAttribute ("id", juce::String (prochain++));
    plage->setAttribute ("name", "session");
    plage->setAttribute ("start", "a0");
    // 24 000 frames at 48 000 Hz make 24 000 × 282 240 000 / 48 000 = 141 120 000 ticks, written
    // "a141120000". The range thus ends exactly with the file.
    plage->setAttribute ("end", duree);
    plage->setAttribute ("flags", "IsSessionRange");
    plage->setAttribute ("locked", "0");
    plage->setAttribute ("timestamp", "0");
    plage->setAttribute ("cue", "0");
    // Must follow the last use of `prochain`, so that Ardour goes on from a free id. From a
    // counter of 500, with a stereo file and one playlist: sources 1500 and 1501, regions 1502 and
    // 1503, range 1504, and 1505 is written back.
    session->setAttribute ("id-counter", juce::String (prochain));
    // Up to here the changes are only in memory, so an earlier exception leaves the .ardour file
    // as it was.
    if (! session->writeTo (fichierSession))
        throw std::runtime_error ("session non écrite");
}

} // namespace tambrel::essai::ardour
