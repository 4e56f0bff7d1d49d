// Placeholder translation unit until the engine's first files land.
namespace tabulo { const char* EngineName() { return "Tabulo database engine"; } }
