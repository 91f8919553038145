/*
 * Wraps the file calls of the operating system behind one set of functions, implemented once for
 * Windows and once for POSIX. Calls that return a descriptor, a count or a status give a negative
 * value on failure and leave the reason in errno; on Windows, errors from the native API are
 * translated to errno first. Replacing a file takes several of them in order: creerTemporaire
 * beside the target, reprendreAttributs while the target still exists, then remplacer.
 */
#include "Systeme.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#if JUCE_WINDOWS
#include <io.h>
#include <windows.h>
#else
#include <cstdlib>
#include <cstring>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>
#endif

namespace tambrel::outil::systeme
{

#if JUCE_WINDOWS
namespace
{
// The C library's errno for a Windows error code.
int errnoDe (DWORD code)
{
    // Codes with no close equivalent become EIO, so a failure still has a reason to show.
    switch (code)
    {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

// The pointer is into the File's own string, so it must not be used once the File is gone.
const wchar_t* large (const juce::File& f) { return f.getFullPathName().toWideCharPointer(); }
} // namespace

int ouvrirLecture (const juce::File& f) { return _wopen (large (f), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

// Empties an existing file as it opens it. Binary mode keeps the C library from turning line feeds
// into CR LF.
int ouvrirEcriture (const juce::File& f, bool lireAussi)
{
    return _wopen (large (f), (lireAussi ? _O_RDWR : _O_WRONLY) | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
}

int dupliquerEntree()
{
    const int fd = _dup (0);
    // Standard input starts in text mode, where CR LF is shortened and Ctrl-Z ends the data.
    if (fd >= 0)
        _setmode (fd, _O_BINARY);
    return fd;
}

int fermer (int fd) { return _close (fd); }

std::int64_t lireA (int fd, void* ou, size_t n, std::int64_t position)
{
    const auto h = reinterpret_cast<HANDLE> (_get_osfhandle (fd));
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    // A positioned read moves a synchronous handle's pointer: put it back.
    LARGE_INTEGER ici {}, zero {};
    if (! SetFilePointerEx (h, zero, &ici, FILE_CURRENT))
    {
        errno = errnoDe (GetLastError());
        return -1;
    }
    // The 64-bit position is split in two halves: 5368709120 (5 GiB) gives Offset 1073741824 and
    // OffsetHigh 1.
    OVERLAPPED o {};
    o.Offset = static_cast<DWORD> (position);
    o.OffsetHigh = static_cast<DWORD> (static_cast<std::uint64_t> (position) >> 32);
    DWORD lus = 0;
    // At most 1 GiB is read per call, as the size must fit a DWORD; a larger request comes back
    // short and the caller has to ask again.
    const bool lu = ReadFile (h, ou, static_cast<DWORD> (std::min<size_t> (n, 1u << 30)), &lus, &o) != 0;
    // Taken before the pointer is put back, as that call may overwrite the last error.
    const auto code = GetLastError();
    SetFilePointerEx (h, ici, nullptr, FILE_BEGIN);
    // A read starting at the end of the file fails with ERROR_HANDLE_EOF; it is reported as 0
    // bytes, as pread does.
    if (lu || code == ERROR_HANDLE_EOF)
        return lu ? lus : 0;
    errno = errnoDe (code);
    return -1;
}

std::int64_t ecrire (int fd, const void* donnees, size_t n)
{
    // The 1 GiB cap keeps the count within the int that _write returns, so a large buffer takes
    // several calls.
    return _write (fd, donnees, static_cast<unsigned> (std::min<size_t> (n, 1u << 30)));
}

int synchroniser (int fd) { return _commit (fd); }

bool terminal (int fd) { return _isatty (fd) != 0; }

bool ordinaire (int fd)
{
    struct _stat64 s
    {
    };
    return _fstat64 (fd, &s) == 0 && (s.st_mode & _S_IFMT) == _S_IFREG;
}

Genre genre (const juce::File& f)
{
    const auto a = GetFileAttributesW (large (f));
    if (a == INVALID_FILE_ATTRIBUTES)
        return Genre::absent;
    if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Genre::dossier;
    return (a & FILE_ATTRIBUTE_DEVICE) != 0 ? Genre::autre : Genre::ordinaire;
}

std::optional<Identite> identite (const juce::File& f)
{
    // No access is requested, only information, so a file open elsewhere can still be identified.
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
    const auto h = CreateFileW (large (f), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool lu = GetFileInformationByHandle (h, &info) != 0;
    CloseHandle (h);
    if (! lu)
        return std::nullopt;
    // Volume and file index together identify the file whatever path led to it. The index is
    // joined from two halves: high 1 and low 2 give 4294967298.
    return Identite { info.dwVolumeSerialNumber, (static_cast<std::uint64_t> (info.nFileIndexHigh) << 32) | info.nFileIndexLow };
}

std::optional<juce::String> cheminReel (const juce::File& dossier)
{
    if (! dossier.isDirectory())
        return std::nullopt;
    return dossier.getLinkedTarget().getFullPathName();
}

std::optional<juce::String> lienVers (const juce::File& f)
{
    if (! f.isSymbolicLink())
        return std::nullopt;
    return f.getNativeLinkedTarget();
}

bool dossierInscriptible (const juce::File& dossier) { return _waccess (large (dossier), 2) == 0; }

int remplacer (const juce::File& depuis, const juce::File& vers)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails rather than becoming a copy; a
    // temporary made beside its target is on the same volume.
    if (MoveFileExW (large (depuis), large (vers), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = errnoDe (GetLastError());
    return -1;
}

std::optional<juce::File> creerTemporaire (const juce::File& cible)
{
    juce::Random hasard;
    // Only a name already taken is worth another try. Any other error ends the loop, with errno
    // left for the caller.
    for (int essai = 0; essai < 100; ++essai)
    {
        const auto f = cible.getParentDirectory().getChildFile (
            "." + cible.getFileName() + "." + juce::String::toHexString (hasard.nextInt()).paddedLeft ('0', 8));
        // _O_EXCL makes the check and the creation one step, so an existing file is never opened
        // here. The empty file stays behind to hold the name.
        const int fd = _wopen (large (f), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0)
        {
            _close (fd);
            return f;
        }
        if (errno != EEXIST)
            break;
    }
    return std::nullopt;
}

// Nothing is carried over on Windows: the renamed file keeps the attributes of the temporary.
void reprendreAttributs (const juce::File&, const juce::File&) {}

bool remplacementRefuse (const juce::File& cible)
{
    // MoveFileExW refuses to replace a read-only file, so this is known before any rename. An
    // absent target or a folder is not reported here.
    const auto attributs = GetFileAttributesW (large (cible));
    if (attributs == INVALID_FILE_ATTRIBUTES || (attributs & FILE_ATTRIBUTE_DIRECTORY) != 0
        || (attributs & FILE_ATTRIBUTE_READONLY) == 0)
        return false;
    errno = EACCES;
    return true;
}
#else
namespace
{
const char* chemin (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }
} // namespace

int ouvrirLecture (const juce::File& f) { return open (chemin (f), O_RDONLY | O_CLOEXEC); }

int ouvrirEcriture (const juce::File& f, bool lireAussi)
{
    // 0666 is reduced by the umask and applies only to a file created here; an existing one keeps
    // its mode and loses its content.
    return open (chemin (f), (lireAussi ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// A duplicate, so that closing it leaves standard input itself open.
int dupliquerEntree() { return dup (STDIN_FILENO); }

int fermer (int fd) { return close (fd); }

std::int64_t lireA (int fd, void* ou, size_t n, std::int64_t position)
{
    // pread leaves the descriptor's own position alone, but needs something seekable: on a pipe it
    // fails.
    return pread (fd, ou, n, static_cast<off_t> (position));
}

std::int64_t ecrire (int fd, const void* donnees, size_t n) { return write (fd, donnees, n); }

int synchroniser (int fd) { return fsync (fd); }

bool terminal (int fd) { return isatty (fd) == 1; }

bool ordinaire (int fd)
{
    struct stat s
    {
    };
    return fstat (fd, &s) == 0 && S_ISREG (s.st_mode);
}

Genre genre (const juce::File& f)
{
    struct stat s
    {
    };
    // stat follows links, so a link whose target is missing counts as absent, as does a path that
    // cannot be examined.
    if (stat (chemin (f), &s) != 0)
        return Genre::absent;
    if (S_ISDIR (s.st_mode))
        return Genre::dossier;
    return S_ISREG (s.st_mode) ? Genre::ordinaire : Genre::autre;
}

std::optional<Identite> identite (const juce::File& f)
{
    struct stat s
    {
    };
    if (stat (chemin (f), &s) != 0)
        return std::nullopt;
    // Device and inode together: two hard links to one file compare equal, while an inode number
    // alone may recur on another device.
    return Identite { static_cast<std::uint64_t> (s.st_dev), static_cast<std::uint64_t> (s.st_ino) };
}

std::optional<juce::String> cheminReel (const juce::File& dossier)
{
    char reel[PATH_MAX];
    if (realpath (chemin (dossier), reel) == nullptr)
        return std::nullopt;
    return juce::String::fromUTF8 (reel);
}

std::optional<juce::String> lienVers (const juce::File& f)
{
    char texte[PATH_MAX];
    const auto n = readlink (chemin (f), texte, sizeof (texte));
    // readlink adds no terminating zero, hence the explicit length below. A result that fills the
    // buffer may have been cut short and is refused.
    if (n <= 0 || static_cast<size_t> (n) >= sizeof (texte))
        return std::nullopt;
    return juce::String::fromUTF8 (texte, static_cast<int> (n));
}

// Creating or renaming an entry in a folder takes both write and search permission on it.
bool dossierInscriptible (const juce::File& dossier) { return access (chemin (dossier), W_OK | X_OK) == 0; }

int remplacer (const juce::File& depuis, const juce::File& vers) { return std::rename (chemin (depuis), chemin (vers)); }

std::optional<juce::File> creerTemporaire (const juce::File& cible)
{
    auto modele = cible.getParentDirectory().getChildFile ("." + cible.getFileName() + ".XXXXXX").getFullPathName().toStdString();
    // mkstemp replaces the six X in place, so modele holds the real name afterwards.
    const int fd = mkstemp (modele.data());
    if (fd < 0)
        return std::nullopt;
    close (fd);
    return juce::File (juce::String::fromUTF8 (modele.c_str()));
}

void reprendreAttributs (const juce::File& temporaire, const juce::File& cible)
{
    const auto* t = chemin (temporaire);
    struct stat s
    {
    };
    if (stat (chemin (cible), &s) != 0)
    {
        // mkstemp made it 0600: a new file gets what the user's umask leaves.
        const mode_t masque = umask (0);
        umask (masque);
        chmod (t, 0666 & ~masque);
        return;
    }
    // The group first: changing it may clear set-id bits, which the mode puts back.
    if (s.st_gid != getegid() && chown (t, static_cast<uid_t> (-1), s.st_gid) != 0)
        errno = 0; // a group the user is not in: the file takes the user's own
    // Keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes 0644.
    chmod (t, s.st_mode & 07777);
    const auto taille = listxattr (chemin (cible), nullptr, 0);
    if (taille <= 0)
        return;
    std::vector<char> noms (static_cast<size_t> (taille));
    const auto lus = listxattr (chemin (cible), noms.data(), noms.size());
    // The names lie end to end, each closed by a zero: "user.a" and "user.bc" take 15 bytes, and i
    // goes 0, 7, 15. If the second listing fails, lus is -1 and nothing is copied.
    for (ssize_t i = 0; i < lus; i += static_cast<ssize_t> (std::strlen (noms.data() + i)) + 1)
    {
        const char* nom = noms.data() + i;
        const auto n = getxattr (chemin (cible), nom, nullptr, 0);
        if (n < 0)
            continue;
        std::vector<char> valeur (static_cast<size_t> (n));
        // A value whose size changed between the two calls is skipped rather than copied in part.
        if (getxattr (chemin (cible), nom, valeur.data(), valeur.size()) == n)
            static_cast<void> (setxattr (t, nom, valeur.data(), valeur.size(), 0)); // some need privileges the user lacks
    }
}

bool remplacementRefuse (const juce::File& cible)
{
    struct stat s
    {
    };
    if (stat (chemin (cible), &s) != 0 || ! S_ISREG (s.st_mode))
        return false;
    // Tested apart from access, which grants root write permission even on a file of mode 0444. A
    // rename needs rights on the folder, not the file, so without this function a write-protected
    // target would be replaced.
    if ((s.st_mode & 0222) == 0)
    {
        errno = EACCES;
        return true;
    }
    return access (chemin (cible), W_OK) != 0;
}
#endif

} // namespace tambrel::outil::systeme
