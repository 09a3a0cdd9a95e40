// Identifiers of askline's dialog resource, shared by the resource script and the code.
#pragma once

#define IDD_EDITBOX 101
#define IDC_ANSWER 1000
#define IDC_PROMPT 1001
