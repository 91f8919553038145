/*
 * Checks XML text with a recursive-descent reader that builds no tree and answers only yes or no.
 * After a UTF-8 check, a single cursor moves forward over the caller's text: document reads what
 * surrounds the root, element reads a tag and its attributes, and contenu calls element back for
 * each child. A step that succeeds leaves the cursor just after what it read. The first refusal
 * ends the whole reading, so a failed step needn't put the cursor back.
 */
#include "processor/XmlSimple.h"

#include "commun/TexteEntrant.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace tambrel
{

namespace
{
// Holds a view, not a copy: the text has to outlive the reader. The cursor is never reset, so one
// reader serves one call of document.
class Lecteur
{
public:
    Lecteur (const char* t, std::size_t n) : texte (t, n) {}

    bool document()
    {
        // Tested at the first byte only: after white space, "<?xml" reaches element, which refuses
        // it.
        if (suit ("<?xml") && ! passerJusqua ("?>"))
            return false;
        if (! divers() || ! element (1))
            return false;
        return divers() && fini();
    }

private:
    std::string_view texte;
    std::size_t pos = 0;

    // A zero byte ends the text just as its size does. car then gives a zero, which is no space,
    // letter or digit, so the scans for these stop without a bounds test of their own.
    bool fini() const { return pos >= texte.size() || texte[pos] == '\0'; }
    char car() const { return fini() ? '\0' : texte[pos]; }
    bool suit (std::string_view s) const { return texte.substr (pos, s.size()) == s; }

    static bool espace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool lettre (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    static bool chiffre (char c) { return c >= '0' && c <= '9'; }

    // Returns whether any white space was there.
    bool espaces()
    {
        const auto debut = pos;
        while (espace (car()))
            ++pos;
        return pos > debut;
    }

    bool passerJusqua (std::string_view fin)
    {
        const auto trouve = texte.find (fin, pos);
        // find searches the whole size, so a match that lies behind a zero byte has to be turned
        // down here.
        if (trouve == std::string_view::npos || texte.substr (pos, trouve - pos).find ('\0') != std::string_view::npos)
            return false;
        pos = trouve + fin.size();
        return true;
    }

    std::string_view nom()
    {
        const auto debut = pos;
        if (! lettre (car()))
            return {};
        while (lettre (car()) || chiffre (car()) || car() == '-' || car() == '.')
            ++pos;
        return texte.substr (debut, pos - debut);
    }

    // White space and comments.
    bool divers()
    {
        for (;;)
        {
            espaces();
            if (! suit ("<!--"))
                return true;
            // Past the whole opening first, so that "<!-->" can't close itself with its own
            // dashes.
            pos += 4;
            if (! passerJusqua ("-->"))
                return false;
        }
    }

    // After '&': a named reference or a character number JUCE can hold.
    bool reference()
    {
        for (const char* n : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (suit (n))
            {
                pos += std::strlen (n);
                return true;
            }
        if (car() != '#')
            return false;
        ++pos;
        const bool hexa = car() == 'x';
        if (hexa)
            ++pos;
        long code = 0;
        int chiffres = 0;
        // A missing ';' is refused, as the zero from car is no digit. At most seven digits,
        // leading zeros included, keep code within a 32-bit long. "#x41;" gives 4, then 4 * 16 + 1
        // = 65.
        for (; car() != ';'; ++pos, ++chiffres)
        {
            const char c = car();
            int v = -1;
            if (chiffre (c))
                v = c - '0';
            else if (hexa && c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (hexa && c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            if (v < 0 || chiffres >= 7)
                return false;
            code = code * (hexa ? 16 : 10) + v;
        }
        ++pos;
        // Surrogates are refused because they are no characters by themselves, and "#;" because it
        // has no digits.
        return chiffres > 0 && code > 0 && code <= 0x10FFFF && ! (code >= 0xD800 && code <= 0xDFFF);
    }

    // A quoted value; the parameters read theirs as numbers.
    bool valeur()
    {
        const char guillemet = car();
        if (guillemet != '"' && guillemet != '\'')
            return false;
        ++pos;
        const auto debut = pos;
        while (car() != guillemet)
        {
            const char c = car();
            if (c == '\0' || c == '<')
                return false;
            ++pos;
            if (c == '&' && ! reference())
                return false;
        }
        ++pos;
        // Leaves out both quotes: for "ab" with its opening quote at 0, debut is 1 and pos ends at
        // 4, so the length is 4 - 1 - 1 = 2.
        return velmoro::texte::exposantsLisibles (texte.data() + debut, pos - 1 - debut);
    }

    bool element (int profondeur)
    {
        // The root has depth 1 and each child one more than its parent; the bound keeps the
        // recursion through contenu from using up the stack.
        if (profondeur > velmoro::texte::PROFONDEUR_MAX || car() != '<')
            return false;
        ++pos;
        const auto balise = nom();
        // "<!DOCTYPE", "<![CDATA[" and "<?" end here, since no name starts with '!' or '?'.
        if (balise.empty())
            return false;

        std::vector<std::string_view> attributs;
        for (;;)
        {
            // Remembered because an attribute needs white space before it, but "/>" and '>' don't:
            // <a/> passes, <a b="1"c="2"/> doesn't.
            const bool separe = espaces();
            if (suit ("/>"))
            {
                pos += 2;
                return true;
            }
            if (car() == '>')
            {
                ++pos;
                break;
            }
            const auto a = nom();
            if (! separe || a.empty())
                return false;
            for (const auto& autre : attributs)
                if (autre == a)
                    return false; // the same attribute twice
            attributs.push_back (a);
            espaces();
            if (car() != '=')
                return false;
            ++pos;
            espaces();
            if (! valeur())
                return false;
        }
        // suit only compares a prefix; the '>' required below turns down </ab> as the end of <a>.
        if (! contenu (profondeur) || ! suit (balise))
            return false;
        pos += balise.size();
        espaces();
        if (car() != '>')
            return false;
        ++pos;
        return true;
    }

    // Up to and including the "</" of the closing tag.
    bool contenu (int profondeur)
    {
        for (;;)
        {
            // Only a closing tag ends the content, so running out of text here means an element
            // left open.
            if (fini())
                return false;
            if (suit ("</"))
            {
                pos += 2;
                return true;
            }
            if (suit ("<!--"))
            {
                pos += 4;
                if (! passerJusqua ("-->"))
                    return false;
            }
            else if (car() == '<')
            {
                if (! element (profondeur + 1))
                    return false;
            }
            else if (car() == '&')
            {
                ++pos;
                if (! reference())
                    return false;
            }
            else
                ++pos;
        }
    }
};
} // namespace

bool xmlSimple (const char* texte, std::size_t taille)
{
    return velmoro::texte::utf8Valide (texte, taille) && Lecteur (texte, taille).document();
}

} // namespace tambrel
