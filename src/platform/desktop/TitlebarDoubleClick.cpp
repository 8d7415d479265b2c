#include "platform/desktop/TitlebarDoubleClick.h"

// GIO's headers use "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace tamro {

TitlebarDoubleClickAction titlebarDoubleClickAction(const std::optional<QString> &setting)
{
    if (setting == u"minimize")
        return TitlebarDoubleClickAction::minimize;
    if (setting == u"none")
        return TitlebarDoubleClickAction::none;
    return TitlebarDoubleClickAction::toggleMaximize;
}

std::optional<QString> readTitlebarDoubleClickSetting()
{
    static const char *const kSchema = "org.gnome.desktop.wm.preferences";
    static const char *const kKey = "action-double-click-titlebar";
    // GSettings aborts on a missing schema or key, so both are looked up first.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (!schema)
        return std::nullopt;
    const bool hasKey = g_settings_schema_has_key(schema, kKey);
    g_settings_schema_unref(schema);
    if (!hasKey)
        return std::nullopt;
    GSettings *settings = g_settings_new(kSchema);
    gchar *value = g_settings_get_string(settings, kKey);
    const QString text = QString::fromUtf8(value);
    g_free(value);
    g_object_unref(settings);
    return text;
}

} // namespace tamro
