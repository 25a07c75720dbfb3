#pragma once

namespace tavrin::MakerLinks
{

/** The maker's fixed web addresses that the kit's dialogs open in the default browser. */
constexpr const char* website = "https://tavrin.audio/";
constexpr const char* discordInvite = "https://discord.gg/tavrin";
constexpr const char* contactPage = "https://tavrin.audio/contact";
constexpr const char* mcpPage = "https://tavrin.audio/mcp";
constexpr const char* termsPage = "https://tavrin.audio/terms";
constexpr const char* noticesPage = "https://tavrin.audio/terms#third-party-notices";

} // namespace tavrin::MakerLinks
