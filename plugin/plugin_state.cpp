/*
 * Defines g_plugin, the one PluginState shared across the plug-in.
 */
#include "plugin/plugin_state.h"

PluginState g_plugin;
