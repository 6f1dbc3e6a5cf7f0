// placeholder until the material table lands
#include "eval/material.h"

const int32_t MaterialIndexWeight[16] = {};
uint32_t      MaterialTable[MaterialTableSize];
void initMaterialTable() {}
