#pragma once

// The styles, rules, sections and themes the style creator asks the container for: a new object
// for each request, each style with its own outline and symbol.

class TContainer;

void RegisterStyleServices(TContainer& aContainer);
