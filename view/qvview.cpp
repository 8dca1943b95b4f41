// The view library: every window, the document control and the document model.
