// Defines a single function that does nothing when called.
void velantis_test_support_anchor() {}
