// The fake "DLLSafeTrace.dll" of the traceability tests, built as a shared object of its own (the
// unit is empty elsewhere). Each call appends its four texts to the file named by
// SAFETRACE_FAKE_CHAMADAS (fields split by 0x1F, calls ended by 0x1E) and answers with the line of
// the file named by SAFETRACE_FAKE_ROTEIRO whose number is the call's (the last line after the end).
#ifdef PALUN_SAFETRACE_FAKE

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string resposta;

std::string conteudo(const char* arquivo) {
    if (!arquivo) return {};
    std::ifstream f(arquivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* envioXML(const char* endereco, const char* xml, const char* usuario,
                                                                        const char* senha) {
    const char* chamadas = std::getenv("SAFETRACE_FAKE_CHAMADAS");
    const std::string anteriores = conteudo(chamadas);
    size_t numero = 0;
    for (char c : anteriores) numero += c == '\x1E';
    if (chamadas) {
        std::ofstream f(chamadas, std::ios::binary | std::ios::app);
        f << endereco << '\x1F' << xml << '\x1F' << usuario << '\x1F' << senha << '\x1E';
    }
    std::vector<std::string> linhas;
    std::istringstream roteiro(conteudo(std::getenv("SAFETRACE_FAKE_ROTEIRO")));
    for (std::string l; std::getline(roteiro, l);) linhas.push_back(l);
    resposta = linhas.empty() ? std::string() : linhas[numero < linhas.size() ? numero : linhas.size() - 1];
    return resposta.c_str();
}

#endif
