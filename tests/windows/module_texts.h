// The module's texts, each as the resources store it (UTF-16) and as the ANSI
// calls return it under the Czech code page (cp1250 bytes, written out here so
// that no conversion of ours stands between the two).
#pragma once

#include <string>

struct ModuleText {
    std::u16string utf16;
    std::string cp1250;
};

inline const ModuleText& displayName() {
    static const ModuleText text{u"Kotoučník", "Kotou\xE8n\xEDk"};
    return text;
}

// The maker's notice and the description line are our own.
inline const ModuleText& rightsNotice() {
    static const ModuleText text{u"© 2025–2026 Reelpack developers", "\xA9 2025\x96" "2026 Reelpack developers"};
    return text;
}

inline const ModuleText& aboutDescription() {
    static const ModuleText text{
        u"Zásuvný modul pro čtení a zápis pásů snímků ve formátu Kotoučník.",
        "Z\xE1suvn\xFD modul pro \xE8ten\xED a z\xE1pis p\xE1s\xF9 sn\xEDmk\xF9 ve form\xE1tu Kotou\xE8n\xEDk."};
    return text;
}

// String 16000: a version line with two blanks, then LF-only breaks.
inline const ModuleText& aboutText() {
    static const ModuleText text{
        u"Reelpack  v%s\n\n" + rightsNotice().utf16 + u"\n\nReads and writes Reelpack strip files.",
        "Reelpack  v%s\n\n" + rightsNotice().cp1250 + "\n\nReads and writes Reelpack strip files."};
    return text;
}

// String 16001: three lines, CR-only breaks.
inline const ModuleText& geometryMessage() {
    static const ModuleText text{
        u"Obraz již není ve formátu Kotoučník (byla změněna\r"
        u"velikost obrazu nebo počet kanálů).\r"
        u"Proto nemůže být uložen ve formátu Kotoučník.",
        "Obraz ji\x9E nen\xED ve form\xE1tu Kotou\xE8n\xEDk (byla zm\xECn\xECna\r"
        "velikost obrazu nebo po\xE8" "et kan\xE1l\xF9).\r"
        "Proto nem\xF9\x9E" "e b\xFDt ulo\x9E" "en ve form\xE1tu Kotou\xE8n\xEDk."};
    return text;
}
