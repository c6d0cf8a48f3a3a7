// Keeps the services library non-empty until its first own unit arrives.
namespace tvl { int servicesPlaceholder() { return 0; } }
