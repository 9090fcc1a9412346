#include "App/L10n.h"

#include <array>

namespace tessary::L10n {

namespace {

struct Row {
    const char* key;
    const char* svenska;
    const char* deutsch;
    const char* francais;
    const char* espanol;
};

// clang-format off
constexpr std::array<Row, 36> rows { {
        { "Home", "Hem", "Start", "Accueil", "Inicio" },
        { "Dictation", "Diktering", "Diktat", "Dictée", "Dictado" },
        { "Models", "Modeller", "Modelle", "Modèles", "Modelos" },
        { "Transcribe", "Transkribera", "Transkribieren", "Transcrire", "Transcribir" },
        { "Vocabulary", "Ordförråd", "Vokabular", "Vocabulaire", "Vocabulario" },
        { "Replacements", "Ersättningar", "Ersetzungen", "Remplacements", "Reemplazos" },
        { "History", "Historik", "Verlauf", "Historique", "Historial" },
        { "Style", "Stil", "Stil", "Style", "Estilo" },
        { "By app", "Per app", "Pro App", "Par app", "Por app" },
        { "Advanced", "Avancerat", "Erweitert", "Avancé", "Avanzado" },
        { "Updates", "Uppdateringar", "Updates", "Mises à jour", "Actualizaciones" },
        { "Report a bug", "Rapportera en bugg", "Fehler melden", "Signaler un bug", "Informar de un error" },
        { "LIBRARY", "BIBLIOTEK", "BIBLIOTHEK", "BIBLIOTHÈQUE", "BIBLIOTECA" },
        { "TUNE", "JUSTERA", "ANPASSEN", "RÉGLAGES", "AJUSTES" },
        { "The expert drawer.", "Expertlådan.", "Die Expertenschublade.", "Le tiroir des experts.", "El cajón experto." },
        { "Insert method", "Infogningsmetod", "Einfügemethode", "Méthode d’insertion", "Método de inserción" },
        { "Launch at login", "Starta vid inloggning", "Beim Anmelden starten", "Lancer à la connexion", "Iniciar al arrancar" },
        { "Show app in taskbar", "Visa appen i aktivitetsfältet", "App in der Taskleiste zeigen", "Afficher dans la barre des tâches", "Mostrar en la barra de tareas" },
        { "App language", "Appspråk", "App-Sprache", "Langue de l’app", "Idioma de la app" },
        { "Save recordings", "Spara inspelningar", "Aufnahmen speichern", "Enregistrer les prises", "Guardar grabaciones" },
        { "Keep recordings for", "Behåll inspelningar i", "Aufnahmen behalten für", "Conserver pendant", "Conservar durante" },
        { "Recordings folder", "Inspelningsmapp", "Aufnahmeordner", "Dossier des prises", "Carpeta de grabaciones" },
        { "Sidebar and settings labels; other text stays in English", "Sidofält och inställningsetiketter; övrig text är på engelska", "Seitenleiste und Einstellungsbezeichnungen; übriger Text bleibt englisch", "Barre latérale et libellés des réglages ; le reste du texte reste en anglais", "Barra lateral y etiquetas de ajustes; el resto del texto sigue en inglés" },
        { "Existing recordings follow this window even when saving is off", "Befintliga inspelningar följer den här perioden även när sparandet är av", "Vorhandene Aufnahmen folgen diesem Zeitraum auch bei ausgeschaltetem Speichern", "Les enregistrements existants suivent cette période même si l’enregistrement est désactivé", "Las grabaciones existentes siguen este periodo aunque el guardado esté desactivado" },
        { "Off", "Av", "Aus", "Désactivé", "Desactivado" },
        { "General", "Allmän", "Allgemein", "Général", "General" },
        { "Casual", "Ledig", "Locker", "Détendu", "Informal" },
        { "Formal", "Formell", "Förmlich", "Formel", "Formal" },
        { "Open", "Öppna", "Öffnen", "Ouvrir", "Abrir" },
        { "View", "Visa", "Ansehen", "Voir", "Ver" },
        { "Done", "Klar", "Fertig", "Terminé", "Listo" },
        { "Send", "Skicka", "Senden", "Envoyer", "Enviar" },
        { "Make active", "Aktivera", "Aktivieren", "Activer", "Activar" },
        { "Weeks", "Veckor", "Wochen", "Semaines", "Semanas" },
        { "Months", "Månader", "Monate", "Mois", "Meses" },
        { "Forever", "För alltid", "Für immer", "Pour toujours", "Para siempre" },
} };
// clang-format on

} // namespace

const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>& table()
{
    static const auto built = [] {
        std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> translations;
        for (const auto& row : rows) {
            translations[row.key] = {
                { "Svenska", row.svenska },
                { "Deutsch", row.deutsch },
                { "Français", row.francais },
                { "Español", row.espanol },
            };
        }
        return translations;
    }();
    return built;
}

std::string t(std::string_view key, std::string_view lang)
{
    if (lang == "English") {
        return std::string(key);
    }
    auto row = table().find(key);
    if (row == table().end()) {
        return std::string(key);
    }
    auto translation = row->second.find(lang);
    return translation == row->second.end() ? std::string(key) : translation->second;
}

} // namespace tessary::L10n
