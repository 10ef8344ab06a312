#pragma once
// Installs the encoders of every widget kind (0x62 .. 0x73) into a compile run.

namespace compiler {

class ProjectCompiler;

void InstallWidgetEncoders(ProjectCompiler &compiler);

} // namespace compiler
