#pragma once
// The unit initialisations of the fiscal-document and postal-code proxies.

namespace proxies {

// Registers the postal-code, NF-e, CT-e and MDF-e contracts, in that order; each unit
// registers only on its first entry.
void RegisterFiscalProxies();
void UnregisterFiscalProxies();

}  // namespace proxies
