/*
 * Runs a table of short documents through tambrel::xmlSimple and compares its yes or no with the
 * verdict each row carries. Rows are independent and share only the nested text built first, so
 * one can be added or moved alone. A mismatch is reported without stopping the rows after it.
 */
#include "processor/XmlSimple.h"

#include <gtest/gtest.h>

#include <string>

// What a saved state may hold, and what never reaches JUCE's XML reader.
TEST (XmlSimple, DocumentsAcceptesEtRefuses)
{
    // One level past the deepest nesting accepted: 65 × 3 + 65 × 4 = 455 characters. The 64-level
    // row is cut from it: substr (3, 448) drops the first <a> and the last </a>, so both sides of
    // the limit come from one text.
    const std::string profond = [] {
        std::string s;
        for (int i = 0; i < 65; ++i)
            s += "<a>";
        for (int i = 0; i < 65; ++i)
            s += "</a>";
        return s;
    }();
    struct Cas
    {
        const char* quoi;
        // A std::string, not a char pointer, because one row holds a zero byte followed by <<<,
        // which must count in size().
        std::string texte;
        bool accepte;
    };
    const Cas cas[] = {
        { "état écrit par le greffon",
          R"(<?xml version="1.0" encoding="UTF-8"?> <TAMBREL><PARAM id="mix" value="10.0"/></TAMBREL>)", true },
        { "sans déclaration, zéro final", std::string (R"(<TAMBREL><PARAM id="mix" value="10"/></TAMBREL>)") + '\0' + "<<<",
          true },
        { "texte, références, commentaire, apostrophes", "<A b='&lt;&#233;&#x1F600;'>x &amp; y<!-- -- --><C/>\n</A> <!-- fin -->",
          true },
        { "64 niveaux", profond.substr (3, profond.size() - 7), true },
        { "65 niveaux", profond, false },
        { "déclaration au milieu", R"(<tambre><?xml version="1.0"?>UTRE a="1?/></t<T0.0"/><AUTREl>)", false },
        { "balise non fermée", "<A><B></A>", false },
        { "fermeture d'un autre nom", "<A></AB>", false },
        { "attribut en double", R"(<A b="1" b="2"/>)", false },
        { "attributs collés", R"(<A b="1"c="2"/>)", false },
        { "valeur sans guillemets", "<A b=1/>", false },
        { "< dans une valeur", R"(<A b="<"/>)", false },
        { "référence inconnue", "<A>&nbsp;</A>", false },
        { "caractère zéro", "<A>&#0;</A>", false },
        { "au-delà d'Unicode", "<A>&#x110000;</A>", false },
        { "référence sans fin", "<A>&#12345678</A>", false },
        { "DOCTYPE", "<!DOCTYPE A><A/>", false },
        { "CDATA", "<A><![CDATA[x]]></A>", false },
        { "instruction", "<A><?pi x?></A>", false },
        { "commentaire sans fin", "<A/><!-- ", false },
        { "deux racines", "<A/><B/>", false },
        { "texte après la racine", "<A/>x", false },
        { "vide", "", false },
        { "nom non ASCII", "<\xc3\xa9/>", false },
        { "UTF-8 malformé dans le texte", "<A>\xe2</A>", false },
        { "coupé", "<A b=\"1", false },
        { "exposant lisible", R"(<A value="1.5e-300"/>)", true },
        { "exposant de 10 chiffres", R"(<A value="1e8799080000"/>)", false },
    };
    // The length is passed explicitly, so the bytes after an embedded zero are handed over too.
    for (const auto& c : cas)
        EXPECT_EQ (tambrel::xmlSimple (c.texte.data(), c.texte.size()), c.accepte) << c.quoi;
}
